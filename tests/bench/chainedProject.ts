// The page benchmarks' project of sections × perSection tasks, every day worked; with links, a
// 2,000-task finish-to-start chain, the sections' own chains and cross links up to 10,000.
import { insertDependencyStatement } from '../../web/data/dependencies';
import { newId } from '../../web/data/ids';
import { createProjectStatement } from '../../web/data/projects';
import { runBatch, sql, type SqlStatement } from '../../web/data/sqlStatements';
import { insertTaskStatement } from '../../web/data/tasks';
import type { Project } from '../../web/data/types';
import { shiftIso } from '../../web/rules';

export const CHAINED_PROJECT_START = '2025-04-07';

export async function generateProject(name: string, sections: number, perSection: number, linked: boolean): Promise<{ project: Project; ids: string[] }> {
  const START = CHAINED_PROJECT_START;
  const { project, statement } = createProjectStatement({
    name, project_type: 'building', start_date: START, saturday_work: true, sunday_work: true, holiday_work: true,
  });
  const statements: SqlStatement[] = [statement];
  const ids: string[] = [];
  for (let s = 0; s < sections; s++) {
    const sectionId = newId();
    statements.push(sql(
      'INSERT INTO project_sections (id, project_id, category_id, label, sort_order, is_active) VALUES ($1, $2, 1019, $3, $4, 1);',
      sectionId, project.id, `工区${s + 1}`, s + 1,
    ));
    for (let i = 0; i < perSection; i++) {
      const k = s * perSection + i;
      // The first 2,000 tasks follow one another day by day; the others overlap in their section.
      const start = shiftIso(START, k < 2000 ? k : i);
      const { task, statement: insert } = insertTaskStatement({
        project_id: project.id, section_id: sectionId, name: `作業${k}`, sort_order: k + 1,
        planned_start: start, planned_end: start, duration_days: 1, cost: 1000 + i,
      });
      ids.push(task.id);
      statements.push(insert);
    }
  }
  if (linked) {
    let links = 0;
    for (let k = 1; k < 2000; k++, links++) statements.push(insertDependencyStatement({ predecessor_id: ids[k - 1], successor_id: ids[k] }).statement);
    for (let k = 2001; k < ids.length && links < 10000; k++) {
      if (k % perSection !== 0) statements.push(insertDependencyStatement({ predecessor_id: ids[k - 1], successor_id: ids[k] }).statement), links++;
    }
    for (let k = 2000; links < 10000; k += 7, links++) statements.push(insertDependencyStatement({ predecessor_id: ids[k], successor_id: ids[k + 150] }).statement);
  }
  for (let i = 0; i < statements.length; i += 2000) await runBatch(statements.slice(i, i + 2000));
  return { project, ids };
}
