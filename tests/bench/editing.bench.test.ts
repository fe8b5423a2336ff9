// The editing dialogs on large data: the task editor opened in headless Chromium on a project
// of 10,000 tasks with 10,000 links (until its form and predecessor choices are in the page),
// and 200 standard work sections added to a project at once through the real host.
// Prints each figure next to its target; asserts nothing about time.
import { test } from 'vitest';
import { initDatabase, getDatabase } from '../../web/data/database';
import { createProject } from '../../web/data/projects';
import { addSectionRow, listSections } from '../../web/data/sections';
import { listTasks } from '../../web/data/tasks';
import type { WorkCategory } from '../../web/data/types';
import { seedHolidays } from '../../web/data/seed';
import { writeStandardSections } from '../../web/editing/addSections';
import { startHost } from '../web/harness/host';
import { fmt, median, withBenchPage } from './benchPage';

type Bench = {
  seed(): Promise<string>;
  load(id: string): Promise<void>;
  open(taskIndex: number | null): { ms: number; listMs: number; choices: number };
};

test('task editor on 10,000 tasks and 10,000 links', async () => {
  await withBenchPage<Bench>('editor-bench', { width: 1400, height: 900 }, async (call) => {
    await call('load', await call('seed'));
    const existing: number[] = [];
    const lists: number[] = [];
    const fresh: number[] = [];
    let choices = 0;
    await call('open', 5025); // warm-up
    for (let i = 0; i < 5; i++) {
      const run = await call('open', 5025 + i * 7);
      existing.push(run.ms);
      lists.push(run.listMs);
      choices = run.choices;
      fresh.push((await call('open', null)).ms);
    }
    console.log('task editor (headless Chromium, 10,000 tasks, 10,000 links):');
    console.log(`  editor ready, existing task (${choices} choices) ${fmt(median(existing))}   target < 100 ms (median of 5)`);
    console.log(`  editor ready, new task                ${fmt(median(fresh))}   target < 100 ms (median of 5)`);
    console.log(`  first reach of the choice list        ${fmt(median(lists))}   no target (its ${choices} options are laid out then)`);
  });
});

test('200 standard work sections added at once', async () => {
  const host = await startHost();
  try {
    await initDatabase();
    const categories = await getDatabase().select<WorkCategory[]>('SELECT * FROM m_work_categories WHERE level = 2 ORDER BY sort_order, id;', []);
    // The seed has fewer categories than 200: the list repeats them, as the write path allows.
    const chosen = Array.from({ length: 200 }, (_, i) => categories[i % categories.length]);
    const times: number[] = [];
    let added = 0;
    let tasks = 0;
    for (let run = 0; run < 3; run++) {
      const project = await createProject({ name: `追加${run}`, project_type: 'both', start_date: '2025-04-07' });
      await addSectionRow({ project_id: project.id, category_id: categories[0].id, sort_order: 1 });
      const t0 = performance.now();
      await writeStandardSections({ project, tasks: [], holidays: seedHolidays, categories: chosen, renovation: false });
      times.push(performance.now() - t0);
      added = (await listSections(project.id)).length - 1;
      tasks = (await listTasks(project.id)).length;
    }
    console.log(`add sections: ${added} standard sections (${tasks} tasks) in one batch ${fmt(median(times))}   target < 1000 ms (median of 3)`);
  } finally {
    await host.stop();
  }
});
