// Printouts and workbooks of a 2,000-task project over two years: the detailed A3 image in
// Chromium (time and the renderer's peak memory), the project workbook and the schedule-basis
// workbook built and written to bytes. Prints figures and targets; asserts nothing about time.
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'vitest';
import type { Dependency, Project, Section, Task } from '../../web/data/types';
import { buildProjectWorkbook } from '../../web/output/projectExcel';
import { buildBasisWorkbook } from '../../web/output/basisExcel';
import { buildScheduleBasisReport } from '../../web/schedule/basisReport';
import { dated } from '../web/schedule/fixtures';
import { launchChromium } from '../e2e/support/app';
import { serveFixturePage } from '../e2e/support/fixturePage';
import { linkRecord } from '../support/linkRecord';
import { projectRecord } from '../support/projectRecord';
import { sectionRecord } from '../support/sectionRecord';

const SECTIONS = 100;
const PER_SECTION = 20;
const DAYS = 730;

function iso(n: number): string {
  const d = new Date(2025, 0, 1 + n);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

function bigProject() {
  const project: Project = projectRecord({ name: 'ベンチマーク工事', start_date: iso(0), planned_end: iso(DAYS - 1), created_at: '', updated_at: '' });
  const sections: Section[] = [];
  const tasks: Task[] = [];
  const dependencies: Dependency[] = [];
  for (let s = 0; s < SECTIONS; s++) {
    sections.push(sectionRecord({ id: 's' + s, sort_order: s, color_header: '#336699', color_data: '#CCDDEE' }));
    for (let t = 0; t < PER_SECTION; t++) {
      const start = (s * 7 + t * 5) % (DAYS - 20);
      const kind = t % 10 === 0 ? 'application' : t % 10 === 5 ? 'inspection' : null;
      tasks.push(dated(`t${s}-${t}`, iso(start), iso(start + 3 + (t % 12)), {
        section_id: 's' + s, name: '作業' + t, sort_order: t, step_type: kind, duration_days: 3, quantity: 10, workers_per_day: 2,
        progress: start < 300 ? 100 : 0, status: start < 300 ? 'completed' : 'pending',
      }));
      if (t > 0) dependencies.push(linkRecord(`t${s}-${t - 1}`, `t${s}-${t}`, { id: `l${s}-${t}`, is_hard: 0 }));
    }
  }
  return { project, sections, tasks, dependencies };
}

/** Peak resident memory (VmHWM, MB) of this process's Chromium renderer processes. */
function rendererPeakMb(): number {
  const children = new Map<number, number[]>();
  const args = new Map<number, string>();
  for (const name of readdirSync('/proc')) {
    const pid = Number(name);
    if (!pid) continue;
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), pid]);
      args.set(pid, readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
    } catch {
      // gone meanwhile
    }
  }
  let peak = 0;
  const walk = (pid: number) => {
    for (const child of children.get(pid) ?? []) {
      if (args.get(child)?.includes('--type=renderer')) {
        const hwm = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${child}/status`, 'utf8'));
        if (hwm) peak = Math.max(peak, Number(hwm[1]) / 1024);
      }
      walk(child);
    }
  };
  walk(process.pid);
  return peak;
}

function line(what: string, value: string, target: string): void {
  console.log(`${what.padEnd(52)} ${value.padStart(10)}   (target ${target})`);
}

test('detailed A3 image of 2,000 tasks over two years', async () => {
  const fixture = await serveFixturePage('print-bench');
  const browser = await launchChromium();
  try {
    const page = await (await browser.newContext()).newPage();
    await page.goto(fixture.url);
    await page.waitForFunction(() => document.getElementById('status')?.textContent === 'ready');
    type Result = { ms: number; width: number; height: number; pngWidth: number; pngHeight: number; pngBytes: number };
    const render = (sections: number, perSection: number, days: number, layout = 'detailed') =>
      page.evaluate(
        ([s, t, d, l]) =>
          (window as unknown as { benchDetailed: (s: number, t: number, d: number, l: string) => Promise<Result> }).benchDetailed(
            s as number, t as number, d as number, l as string,
          ),
        [sections, perSection, days, layout],
      );
    // A one-row printout first, so fonts and code are loaded before the peak is read.
    await render(1, 1, 30);
    const loaded = rendererPeakMb();
    const run = () => render(SECTIONS, PER_SECTION, DAYS);
    const first = await run();
    const afterOne = rendererPeakMb();
    const runs = [first, await run(), await run()];
    const best = Math.min(...runs.map((r) => r.ms));
    console.log(
      `image: ${first.width} x ${first.height} CSS px, PNG ${first.pngWidth} x ${first.pngHeight} px, ${(first.pngBytes / 1e6).toFixed(1)} MB`,
    );
    line('detailed A3 image, 2,000 tasks / 2 years (best of 3)', `${(best / 1000).toFixed(2)} s`, 'under 1 s');
    line('  renderer peak memory, first image', `${afterOne.toFixed(0)} MB`, 'under 300 MB');
    const picture = await render(SECTIONS, PER_SECTION, DAYS, 'normal');
    line('workbook chart picture, same project (step 1 of the workbook)', `${(picture.ms / 1000).toFixed(2)} s`, 'with the sheets under 3 s');
    console.log(`  picture: ${picture.width} x ${picture.height} CSS px, PNG ${picture.pngWidth} x ${picture.pngHeight} px`);
    console.log(`  (renderer after a one-row printout ${loaded.toFixed(0)} MB; after three images ${rendererPeakMb().toFixed(0)} MB)`);
  } finally {
    await browser.close();
    await fixture.close();
  }
});

test('project workbook of 2,000 tasks over two years', async () => {
  const input = { ...bigProject(), categoryMap: new Map(), holidays: [], attachments: [] };
  const time = async () => {
    const t0 = performance.now();
    const book = await buildProjectWorkbook(input, null, { today: new Date(2025, 9, 1) });
    const bytes = await book.xlsx.writeBuffer();
    return { ms: performance.now() - t0, bytes: bytes.byteLength };
  };
  await time();
  const runs = [await time(), await time()];
  line('project workbook, 2,000 tasks / 2 years (best of 2)', `${(Math.min(...runs.map((r) => r.ms)) / 1000).toFixed(2)} s`, 'under 3 s');
  console.log(`  file size ${(runs[0].bytes / 1e6).toFixed(1)} MB; heap ${(process.memoryUsage().heapUsed / 1e6).toFixed(0)} MB`);
});

test('schedule-basis workbook of 2,000 tasks', async () => {
  const { project, sections, tasks, dependencies } = bigProject();
  const input = {
    project, sections, tasks, dependencies, holidays: [], categoryMap: new Map(), siteDayRecords: [], baselines: [], baselineId: null,
    rates: [], todayISO: '2025-10-01',
  };
  const time = async () => {
    const t0 = performance.now();
    const report = buildScheduleBasisReport(input);
    const book = await buildBasisWorkbook(report, { project, todayISO: input.todayISO });
    await book.xlsx.writeBuffer();
    return performance.now() - t0;
  };
  await time();
  const best = Math.min(await time(), await time());
  line('basis workbook, 2,000 tasks (best of 2)', `${(best / 1000).toFixed(2)} s`, 'under 2 s');
});
