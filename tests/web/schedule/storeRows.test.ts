// Merging re-read task rows into the store's list: after random merges (rows changed in place,
// moved, added, removed, of an inactive section, given twice) the list equals a full read's order
// and every record that did not change is the one the list held.
import { describe, expect, it } from 'vitest';
import type { Task } from '../../../web/data/types';
import { mergeTaskRows, taskOrder } from '../../../web/schedule/storeRows';
import { mulberry32 } from '../../support/seededRandom';
import { sectionRecord } from '../../support/sectionRecord';
import { taskRecord } from '../../support/taskRecord';

describe('mergeTaskRows', () => {
  // Merges of a few rows, as an edit brings back, and of many, as a drop's cascade does: mostly
  // in place there, with now and then a row moved, added, given twice or of an inactive section.
  const anyKind = [0, 1, 2, 3, 4, 5, 6, 7];
  const mostlyInPlace = [...anyKind, ...Array<number>(150).fill(6), ...Array<number>(50).fill(4)];
  it.each([
    { what: 'few rows', tasks: 20, picks: 4, kinds: anyKind },
    { what: 'many rows', tasks: 60, picks: 40, kinds: mostlyInPlace },
  ])('equals a full read of the merged rows after each of 500 random merges of $what', ({ tasks, picks, kinds }) => {
    const random = mulberry32(20261217);
    const int = (n: number) => Math.floor(random() * n);
    const sections = ['a', 'b', 'c'].map((id, k) => sectionRecord({ id, sort_order: 3 - k }));
    const active = sections.slice(0, 2);
    const order = taskOrder(active);
    let serial = 0;
    const row = (patch: Partial<Task> = {}) =>
      taskRecord({ id: `t${String(serial++).padStart(3, '0')}`, section_id: active[int(2)].id, sort_order: int(6), ...patch });
    let current: Task[] = Array.from({ length: tasks }, () => row()).sort(order);
    for (let round = 0; round < 500; round++) {
      const fresh: Task[] = [];
      const removed = new Set<string>();
      for (let k = int(picks); k >= 0; k--) {
        const pick = current[int(current.length)];
        const kind = kinds[int(kinds.length)];
        if (!pick || kind === 0) fresh.push(row());
        else if (kind === 1) fresh.push({ ...pick, sort_order: int(6) });
        else if (kind === 2) fresh.push({ ...pick, section_id: sections[int(3)].id });
        else if (kind === 3) removed.add(pick.id);
        else if (kind === 4) fresh.push({ ...pick });
        else if (kind === 5) fresh.push({ ...pick, name: 'x' }, { ...pick, name: 'y' });
        else fresh.push({ ...pick, name: `改${round}` });
      }
      const next = mergeTaskRows(current, fresh, removed, active);

      const byId = new Map(current.map((t) => [t.id, t]));
      for (const t of fresh) byId.set(t.id, t);
      const activeIds = new Set(active.map((s) => s.id));
      const expected = [...byId.values()].filter((t) => !removed.has(t.id) && activeIds.has(t.section_id)).sort(order);
      expect(next).toEqual(expected);
      const before = new Map(current.map((t) => [t.id, t]));
      for (const t of next) {
        const old = before.get(t.id);
        if (old && JSON.stringify(old) === JSON.stringify(t)) expect(t).toBe(old);
      }
      if (next.length === current.length && next.every((t, i) => t === current[i])) expect(next).toBe(current);
      current = next;
    }
  });
});
