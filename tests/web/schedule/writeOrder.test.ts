// The order of writes, edits and undos: what waits for what, and that a write inside an edit begun
// before an undo never waits for that undo.
import { describe, expect, it } from 'vitest';
import { createWriteOrder } from '../../../web/schedule/writeOrder';

function gate() {
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  return { opened, open };
}

describe('write order', () => {
  it('an undo waits for the edits and writes begun before it; an edit asked meanwhile runs after it, a write goes ahead', async () => {
    const order = createWriteOrder();
    const log: string[] = [];
    const held = gate();
    const runs = [
      order.edit(async () => {
        await held.opened;
        await order.write(async () => void log.push('write of the edit'));
      }),
      order.travel(async () => void log.push('undo')),
      order.edit(async () => void log.push('later edit')),
      order.write(async () => void log.push('write asked meanwhile')),
    ];
    expect(await order.travel(async () => void log.push('second undo'))).toBe(false);
    held.open();
    await Promise.all(runs);
    expect(log).toEqual(['write asked meanwhile', 'write of the edit', 'undo', 'later edit']);
  });

  it('writes run one at a time in the order asked, and one asked while an undo runs waits for it', async () => {
    const order = createWriteOrder();
    const log: string[] = [];
    const held = gate();
    const slow = order.write(async () => {
      await held.opened;
      log.push('first');
    });
    const second = order.write(async () => void log.push('second'));
    let during: Promise<void> | null = null;
    const undo = order.travel(async () => {
      log.push('undo begins');
      during = order.write(async () => void log.push('asked during the undo'));
      await Promise.resolve();
      log.push('undo ends');
    });
    held.open();
    await Promise.all([slow, second, undo]);
    await during;
    expect(log).toEqual(['first', 'second', 'undo begins', 'undo ends', 'asked during the undo']);
  });
});
