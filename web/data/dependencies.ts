// Data access of the links between tasks.
import { newId } from './ids';
import { flag, runBatch, sql, type SqlStatement, selectRows } from './sqlStatements';
import type { Dependency, DependencyType } from './types';

export interface NewDependencyInput {
  predecessor_id: string;
  successor_id: string;
  dependency_type?: DependencyType;
  lag_days?: number;
  is_hard?: boolean | number;
}

export function insertDependencyStatement(input: NewDependencyInput): { dependency: Dependency; statement: SqlStatement } {
  const dependency: Dependency = {
    id: newId(),
    predecessor_id: input.predecessor_id,
    successor_id: input.successor_id,
    dependency_type: input.dependency_type ?? 'FS',
    lag_days: input.lag_days ?? 0,
    is_hard: flag(input.is_hard ?? true),
  };
  return { dependency, statement: dependencyInsert(dependency) };
}

export function dependencyInsert(dependency: Dependency): SqlStatement {
  return sql(
    `INSERT INTO task_dependencies (id, predecessor_id, successor_id, dependency_type, lag_days, is_hard)
     VALUES ($1, $2, $3, $4, $5, $6);`,
    dependency.id, dependency.predecessor_id, dependency.successor_id, dependency.dependency_type,
    dependency.lag_days, dependency.is_hard,
  );
}

export async function insertDependency(input: NewDependencyInput): Promise<Dependency> {
  const { dependency, statement } = insertDependencyStatement(input);
  await runBatch([statement]);
  return dependency;
}

/** Links whose two tasks lie in active sections of the project, in creation order. */
export async function listDependencies(projectId: string): Promise<Dependency[]> {
  return selectRows<Dependency>(
    `SELECT d.* FROM task_dependencies d
       JOIN tasks tp ON tp.id = d.predecessor_id
       JOIN project_sections sp ON sp.id = tp.section_id
       JOIN tasks ts ON ts.id = d.successor_id
       JOIN project_sections ss ON ss.id = ts.section_id
      WHERE tp.project_id = $1 AND sp.is_active = 1 AND ss.is_active = 1
      ORDER BY d.rowid;`,
    [projectId],
  );
}

export function deleteDependencyStatement(id: string): SqlStatement {
  return sql('DELETE FROM task_dependencies WHERE id = $1;', id);
}

/**
 * Removes and adds links as one write (all or nothing): the removals in list order first,
 * then the additions. Gives the inserted links.
 */
export async function changeDependencies(
  removeIds: string[],
  add: NewDependencyInput[],
): Promise<Dependency[]> {
  const inserted = add.map(insertDependencyStatement);
  await runBatch([...removeIds.map(deleteDependencyStatement), ...inserted.map((i) => i.statement)]);
  return inserted.map((i) => i.dependency);
}

/** New link inputs for the links whose two ends are both in the id map, in input order. */
export function remapDependencies(
  links: ReadonlyArray<Pick<Dependency, 'predecessor_id' | 'successor_id' | 'dependency_type' | 'lag_days' | 'is_hard'>>,
  idMap: ReadonlyMap<string, string>,
): Array<Required<NewDependencyInput> & { is_hard: boolean }> {
  const result: Array<Required<NewDependencyInput> & { is_hard: boolean }> = [];
  for (const link of links) {
    const predecessor = idMap.get(link.predecessor_id);
    const successor = idMap.get(link.successor_id);
    if (predecessor === undefined || successor === undefined) continue;
    result.push({
      predecessor_id: predecessor,
      successor_id: successor,
      dependency_type: link.dependency_type,
      lag_days: link.lag_days,
      is_hard: Boolean(link.is_hard),
    });
  }
  return result;
}
