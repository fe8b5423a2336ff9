import { buildWorkCategoryTree, type WorkCategoryNode } from '../../../web/data/masterData';
import type { WorkCategory } from '../../../web/data/types';

const row = (id: number, parent_id: number | null, name: string, sort_order: number): WorkCategory => ({
  id,
  parent_id,
  level: parent_id === null ? 1 : 2,
  code: parent_id === null ? `B${id}` : `B${parent_id}-${id}`,
  name,
  category: 'building',
  type_id: null,
  sort_order,
});

/** 躯体 with four children, 仮設 without children, 仕上 with two (listed out of order). */
export function categoryTree(): WorkCategoryNode[] {
  return buildWorkCategoryTree([
    row(30, null, '仕上工事', 3),
    row(10, null, '躯体工事', 1),
    row(11, 10, '鉄筋', 1),
    row(12, 10, '型枠', 2),
    row(13, 10, 'コンクリート', 3),
    row(14, 10, '鉄骨', 4),
    row(20, null, '仮設工事', 2),
    row(32, 30, '内装', 2),
    row(31, 30, '塗装', 1),
  ]);
}
