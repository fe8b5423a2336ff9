// Reads of the seeded master tables: work categories (flat and as a tree), procedure
// templates, inspections and public holidays.
import { selectRows } from './sqlStatements';
import type { Holiday, Inspection, ProcedureTemplate, WorkCategory, WorkField } from './types';

export interface WorkCategoryNode extends WorkCategory {
  children: WorkCategoryNode[];
}

export async function listWorkCategories(category?: WorkField): Promise<WorkCategory[]> {
  if (category) {
    return selectRows<WorkCategory>('SELECT * FROM m_work_categories WHERE category = $1 ORDER BY level, sort_order;', [category]);
  }
  return selectRows<WorkCategory>('SELECT * FROM m_work_categories ORDER BY level, sort_order;', []);
}

/** Roots of the category tree; a node whose parent is not among the rows becomes a root. */
export function buildWorkCategoryTree(rows: readonly WorkCategory[]): WorkCategoryNode[] {
  const nodes = new Map<number, WorkCategoryNode>();
  for (const row of rows) nodes.set(row.id, { ...row, children: [] });
  const roots: WorkCategoryNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.parent_id === null ? undefined : nodes.get(node.parent_id);
    if (parent) parent.children.push(node);
    else roots.push(node);
  }
  const sortDeep = (list: WorkCategoryNode[]) => {
    list.sort((a, b) => a.sort_order - b.sort_order);
    for (const node of list) sortDeep(node.children);
  };
  sortDeep(roots);
  return roots;
}

export async function workCategoryTree(category?: WorkField): Promise<WorkCategoryNode[]> {
  return buildWorkCategoryTree(await listWorkCategories(category));
}

export async function listProcedureTemplates(categoryId: number): Promise<ProcedureTemplate[]> {
  return selectRows<ProcedureTemplate>(
    'SELECT * FROM m_procedure_templates WHERE category_id = $1 ORDER BY step_order;',
    [categoryId],
  );
}

export async function listAllProcedureTemplates(): Promise<ProcedureTemplate[]> {
  return selectRows<ProcedureTemplate>('SELECT * FROM m_procedure_templates ORDER BY category_id, step_order;', []);
}

export async function listInspections(): Promise<Inspection[]> {
  return selectRows<Inspection>('SELECT * FROM m_inspections ORDER BY id;', []);
}

/** Every holiday, or those of the years fromYear..toYear when both are given. */
export async function listHolidays(fromYear?: number, toYear?: number): Promise<Holiday[]> {
  if (fromYear !== undefined && toYear !== undefined) {
    return selectRows<Holiday>('SELECT * FROM holidays WHERE year BETWEEN $1 AND $2 ORDER BY date;', [fromYear, toYear]);
  }
  return selectRows<Holiday>('SELECT * FROM holidays ORDER BY date;', []);
}
