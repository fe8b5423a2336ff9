// The large project written to the database through the data layer's statements, for the
// benchmarks that run the served app on it.
import { insertDependencyStatement } from '../../web/data/dependencies';
import { newId } from '../../web/data/ids';
import { createProjectStatement } from '../../web/data/projects';
import { runBatch, sql, type SqlStatement } from '../../web/data/sqlStatements';
import { insertTaskStatement } from '../../web/data/tasks';
import type { Project } from '../../web/data/types';
import { largeProjectShape, LARGE_START } from '../support/largeProject';

export async function writeLargeProject(): Promise<Project> {
  const shape = largeProjectShape();
  const { project, statement } = createProjectStatement({
    name: '大規模工程', project_type: 'building', start_date: LARGE_START, saturday_work: true, sunday_work: true, holiday_work: true,
  });
  const statements: SqlStatement[] = [statement];
  const sectionIds = shape.sectionLabels.map((label, s) => {
    const id = newId();
    statements.push(sql(
      'INSERT INTO project_sections (id, project_id, category_id, label, sort_order, is_active) VALUES ($1, $2, 1019, $3, $4, 1);',
      id, project.id, label, s + 1,
    ));
    return id;
  });
  const taskIds = shape.tasks.map((t, k) => {
    const { task, statement: insert } = insertTaskStatement({
      project_id: project.id, section_id: sectionIds[t.section], name: t.name, sort_order: t.sortOrder,
      planned_start: t.start, planned_end: t.start, duration_days: 1, cost: 1000 + (k % 50),
    });
    statements.push(insert);
    return task.id;
  });
  for (const [a, b] of shape.links) statements.push(insertDependencyStatement({ predecessor_id: taskIds[a], successor_id: taskIds[b] }).statement);
  for (let i = 0; i < statements.length; i += 2000) await runBatch(statements.slice(i, i + 2000));
  return project;
}

