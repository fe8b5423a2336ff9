// The chart screen in headless Chromium on the real host: a project of 10,000 tasks in 200
// sections with 10,000 finish-to-start links over three years. Prints each figure next to its
// target; the first render beside the peer chart library's of the same project in the same
// Chromium, whose fifth is its target. Asserts nothing about time.

import { test } from 'vitest';
import { fmt, median, withBenchPage } from './benchPage';

type Bench = {
  seed(): Promise<string>;
  load(id: string): Promise<void>;
  show(): Promise<number>;
  hide(): Promise<void>;
  firstFrame(): Promise<{ total: number; script: number }>;
  scroll(): Promise<number[]>;
  selection(): Promise<number>;
  drop(): Promise<{ ms: number; stored: number; moved: number }>;
};

type Frame = { total: number; script: number };
type PeerBench = { firstFrame(): Promise<Frame>; hide(): Promise<void> };

/** Five mounts, each taken down again: the first of the page's session, then four more. */
async function firstFrames(call: (name: 'firstFrame' | 'hide') => Promise<unknown>): Promise<Frame[]> {
  const frames: Frame[] = [];
  for (let i = 0; i < 5; i++) {
    frames.push((await call('firstFrame')) as Frame);
    await call('hide');
  }
  return frames;
}

const later = (frames: Frame[]) =>
  `later mounts ${median(frames.slice(1).map((f) => f.total)).toFixed(1)} ms, script ${median(frames.slice(1).map((f) => f.script)).toFixed(1)} ms`;

test('chart screen at 10,000 tasks and 10,000 links', async () => {
  let peer: Frame[] = [];
  await withBenchPage<PeerBench>('chart-peer-bench', { width: 1600, height: 900 }, async (call) => {
    peer = await firstFrames(call);
  });
  await withBenchPage<Bench>('chart-bench', { width: 1600, height: 900 }, async (call) => {
    const id = await call('seed');
    await call('load', id);
    const frames = await firstFrames(call);
    const cold = await call('show');
    await call('hide');
    const again: number[] = [];
    for (let i = 0; i < 3; i++) {
      again.push(await call('show'));
      if (i < 2) await call('hide');
    }
    const steps = await call('scroll');
    const selections: number[] = [];
    for (let i = 0; i < 5; i++) selections.push(await call('selection'));
    const drop = await call('drop');
    console.log('chart screen (headless Chromium, 10,000 tasks, 10,000 links):');
    console.log(`  first paint of chart and list     ${fmt(median(again))}   target < 70 ms (median of 3; the first after the render figures: ${cold.toFixed(1)} ms)`);
    console.log(
      `  first render, mount to painted frame ${fmt(frames[0].total)}   target ≤ ${(peer[0].total / 5).toFixed(1)} ms, one fifth of the peer's ` +
        `(script ${frames[0].script.toFixed(1)} ms; ${later(frames)})`,
    );
    console.log(
      `  peer chart library, the same        ${fmt(peer[0].total)}   (script ${peer[0].script.toFixed(1)} ms; ${later(peer)})`,
    );
    const first = steps.slice(0, 3).map((x) => x.toFixed(1)).join(', ');
    console.log(`  scroll step work, median of 30     ${fmt(median(steps))}   target < 8 ms`);
    console.log(`  worst scroll step, from mount on   ${fmt(Math.max(...steps))}   target < 33 ms (first three steps after mount: ${first} ms)`);
    console.log(`  selection repaint, median of 5    ${fmt(median(selections))}   target < 4 ms`);
    console.log(
      `  drop to repaint (${drop.moved} tasks moved) ${fmt(drop.ms)}   target < 150 ms (store write and reload ${drop.stored.toFixed(1)} ms, chart ${(drop.ms - drop.stored).toFixed(1)} ms)`,
    );
  });
});
