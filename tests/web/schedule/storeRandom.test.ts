// The store's targeted updates against a full read: after every one of a few hundred random
// edits, undos and redos, the slices equal what reading the whole project gives.
import { describe, expect, it } from 'vitest';
import { listDependencies } from '../../../web/data/dependencies';
import { addSectionRow, deactivateSection, listSections, renumberSections } from '../../../web/data/sections';
import { listTasks } from '../../../web/data/tasks';
import { createProjectStore } from '../../../web/schedule/projectStore';
import { mulberry32 } from '../../support/seededRandom';
import { projectWithSection, task, useHost } from '../data/accessFixture';

useHost();

describe('store after random edits', () => {
  it('equals a full read after each of 300 edits, undos and redos', async () => {
    const random = mulberry32(20261217);
    const pick = <T,>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
    const day = () => `2025-0${1 + Math.floor(random() * 9)}-1${Math.floor(random() * 10)}`;
    const { project, section } = await projectWithSection();
    const second = await addSectionRow({ project_id: project.id, category_id: section.category_id, label: '第二', sort_order: 2 });
    for (let i = 0; i < 12; i++) {
      await task(project, i % 2 ? second : section, { name: `t${i}`, sort_order: 1 + (i % 4), planned_start: '2025-04-01', planned_end: '2025-04-03' });
    }
    const store = createProjectStore();
    await store.getState().loadProject(project.id);
    const s = () => store.getState();

    const steps: Array<[string, () => Promise<unknown>]> = [
      ['patch', () => s().patchTask(pick(s().tasks).id, pick([
        { name: `n${Math.floor(random() * 99)}` },
        { planned_start: day(), planned_end: day() },
        { sort_order: Math.floor(random() * 6) },
        { section_id: pick(s().sections).id },
        { parent_task_id: pick(s().tasks).id },
        { progress: random() },
      ]))],
      ['batch', () => s().patchTasksBatch(s().tasks.filter(() => random() < 0.3).map((t) => ({ id: t.id, patch: { planned_start: day(), sort_order: Math.floor(random() * 6) } })))],
      ['add', () => {
        const start = day();
        return s().addTask({ project_id: project.id, section_id: pick(s().sections).id, name: 'new', sort_order: Math.floor(random() * 6), planned_start: start, planned_end: start });
      }],
      ['remove', () => s().removeTask(pick(s().tasks).id)],
      ['link', () => s().applyLinkChanges({ add: [{ predecessor_id: pick(s().tasks).id, successor_id: pick(s().tasks).id, lag_days: 1 }], removeIds: [] })],
      ['unlink', () => s().applyLinkChanges({ add: [], removeIds: s().dependencies.length ? [pick(s().dependencies).id] : [] })],
      ['pin', () => s().setSectionPin(pick(s().sections).id, random() < 0.5)],
      ['shift', () => s().updateProjectMeta({}, { shiftTasksDays: Math.floor(random() * 7) - 3 })],
      ['sections', async () => {
        await s().recordWrite(() =>
          s().sections.length > 1 && random() < 0.3
            ? deactivateSection(pick(s().sections).id)
            : renumberSections([...s().sections].reverse().map((x) => x.id)),
        );
      }],
      ['undo', () => s().undo()],
      ['undo', () => s().undo()],
      ['redo', () => s().redo()],
    ];

    const ran = new Set<string>();
    for (let i = 0; i < 300; i++) {
      if (s().tasks.length === 0) await s().addTask({ project_id: project.id, section_id: s().sections[0].id, name: 'refill' });
      const [name, step] = pick(steps);
      try {
        await step();
        ran.add(name);
      } catch {
        // a refused write (a link that loops back, a self link) must leave the store true too
      }
      const [tasks, sections, dependencies] = await Promise.all([listTasks(project.id), listSections(project.id), listDependencies(project.id)]);
      expect({ step: i, name, tasks: s().tasks, sections: s().sections, dependencies: s().dependencies }).toEqual({
        step: i, name, tasks, sections, dependencies,
      });
      expect(s().historyError).toBeNull();
    }
    expect([...ran].sort()).toEqual([...new Set(steps.map(([name]) => name))].sort());
  }, 120_000);
});
