// The two-level work-category tree. Level-2 ids, codes and sort orders follow from the parent and
// the child's position; only "諸口作業" keeps its own id.
import type { WorkCategory, WorkField } from '../types';

/** Level-1 category "諸口工事": the fallback section of quick creation and imports. */
export const MISC_CATEGORY_ID = 1019;

/** A child name, or [name, type_id] where the trade differs from the parent's. */
type Child = string | [name: string, typeId: number];

interface Parent {
  code: string;
  name: string;
  category: WorkField;
  typeId: number;
  children: Child[];
}

const parents: readonly Parent[] = [
  { code: 'B01', name: '仮設工事', category: 'building', typeId: 5, children: ['共通仮設', '直接仮設', '足場', '養生', '揚重設備'] },
  { code: 'B02', name: '解体工事', category: 'building', typeId: 29, children: ['内部解体', '外部解体', '基礎解体', 'アスベスト除去'] },
  { code: 'B03', name: '土工事', category: 'building', typeId: 5, children: ['根切り', '山留め', '埋戻し', '残土処分'] },
  { code: 'B04', name: '地業工事', category: 'building', typeId: 5, children: ['杭打ち', '地盤改良', '捨コン', '砕石地業'] },
  { code: 'B05', name: '鉄筋工事', category: 'building', typeId: 12, children: ['加工・組立', '圧接', '機械式継手'] },
  { code: 'B06', name: '型枠工事', category: 'building', typeId: 3, children: ['在来型枠', 'システム型枠', '支保工'] },
  { code: 'B07', name: 'コンクリート工事', category: 'building', typeId: 5, children: ['普通打設', '高流動', '寒中コン', '暑中コン', 'マスコン'] },
  { code: 'B08', name: '鉄骨工事', category: 'building', typeId: 11, children: ['製作', '建方', '溶接', 'ボルト接合', ['耐火被覆', 21]] },
  {
    code: 'B09', name: '防水工事', category: 'building', typeId: 18,
    children: ['アスファルト防水', 'シート防水', '塗膜防水', 'シーリング工事（外壁）', 'シーリング工事（内部）'],
  },
  {
    code: 'B10', name: '外装工事', category: 'building', typeId: 10,
    children: [['ALC', 5], ['押出成形セメント板', 5], ['金属外装', 15], 'タイル外装', ['石外装', 6]],
  },
  { code: 'B11', name: '屋根工事', category: 'building', typeId: 7, children: ['金属屋根', 'スレート', '瓦', '折板'] },
  { code: 'B12', name: '左官工事', category: 'building', typeId: 4, children: ['モルタル塗り', 'プラスター', '仕上塗材'] },
  { code: 'B13', name: '建具工事', category: 'building', typeId: 25, children: ['アルミサッシ', 'スチールドア', '木製建具', '自動ドア'] },
  { code: 'B14', name: '内装工事', category: 'building', typeId: 19, children: ['軽鉄下地', 'ボード張り', 'クロス張り', '床仕上', '天井'] },
  { code: 'B15', name: '塗装工事', category: 'building', typeId: 17, children: ['下地処理', '錆止め', '中塗り', '上塗り'] },
  { code: 'B16', name: '設備工事', category: 'building', typeId: 9, children: ['給排水', '空調', ['電気', 8], ['消防', 27], ['昇降機', 20]] },
  { code: 'B17', name: '外構工事', category: 'building', typeId: 5, children: [['舗装', 13], '排水', ['植栽', 23], ['フェンス', 11]] },
  { code: 'B18', name: '検査・竣工', category: 'building', typeId: 2, children: ['中間検査', '完了検査', '引渡し'] },
  { code: 'B19', name: '諸口工事', category: 'both', typeId: 2, children: ['諸口作業'] },
  { code: 'C01', name: '土工', category: 'civil', typeId: 1, children: ['掘削', '盛土', '法面整形', '残土処理'] },
  { code: 'C02', name: '基礎工', category: 'civil', typeId: 5, children: ['杭基礎', '深礎工', 'ケーソン'] },
  { code: 'C03', name: 'コンクリート工', category: 'civil', typeId: 5, children: [['型枠', 3], ['鉄筋', 12], 'コンクリート打設'] },
  { code: 'C04', name: '仮設工', category: 'civil', typeId: 5, children: ['土留め', '締切', '仮橋', ['迂回路', 1]] },
  { code: 'C05', name: '河川・砂防', category: 'civil', typeId: 1, children: ['築堤', '護岸', '水門', '堰'] },
  { code: 'C06', name: '道路工', category: 'civil', typeId: 13, children: [['路体・路床', 1], '路盤', '舗装', ['排水構造物', 5]] },
  { code: 'C07', name: '橋梁工', category: 'civil', typeId: 11, children: [['下部工', 5], '上部工（鋼）', ['上部工（PC）', 5], ['床版', 5]] },
  { code: 'C08', name: 'トンネル工', category: 'civil', typeId: 1, children: ['NATM', 'シールド', '開削'] },
  { code: 'C09', name: '共同溝工', category: 'civil', typeId: 1, children: ['開削共同溝', 'シールド共同溝'] },
  { code: 'C10', name: '法面・斜面対策', category: 'civil', typeId: 5, children: ['法面保護', '落石防止', 'アンカー'] },
  { code: 'C11', name: '港湾工', category: 'civil', typeId: 1, children: ['防波堤', '岸壁', ['浚渫', 14]] },
  { code: 'C12', name: '上下水道', category: 'civil', typeId: 26, children: ['管渠', '推進工', '処理施設'] },
  { code: 'C13', name: '検査・竣工', category: 'civil', typeId: 1, children: ['中間検査', '完了検査', '引渡し'] },
];

/** Level-2 codes whose id does not follow the rule. */
const idExceptions: Readonly<Record<string, number>> = { 'B19-01': 1991 };

/** Level-1 id: 1000 + n under B, 2000 + n under C. */
function rootId(code: string): number {
  return (code[0] === 'B' ? 1000 : 2000) + Number(code.slice(1));
}

/** Level-2 id: 1100 (B) or 2100 (C) + 10 × (n − 1) + k. */
export function childId(parentCode: string, k: number): number {
  const childCode = `${parentCode}-${String(k).padStart(2, '0')}`;
  if (childCode in idExceptions) return idExceptions[childCode];
  return (parentCode[0] === 'B' ? 1100 : 2100) + 10 * (Number(parentCode.slice(1)) - 1) + k;
}

function buildCategories(): WorkCategory[] {
  const roots: WorkCategory[] = [];
  const children: WorkCategory[] = [];
  for (const p of parents) {
    const id = rootId(p.code);
    roots.push({
      id, parent_id: null, level: 1, code: p.code, name: p.name, category: p.category, type_id: p.typeId,
      sort_order: Number(p.code.slice(1)),
    });
    p.children.forEach((child, i) => {
      const [name, typeId] = typeof child === 'string' ? [child, p.typeId] : child;
      const k = i + 1;
      children.push({
        id: childId(p.code, k), parent_id: id, level: 2, code: `${p.code}-${String(k).padStart(2, '0')}`, name,
        category: p.category, type_id: typeId, sort_order: k,
      });
    });
  }
  return [...roots, ...children];
}

/** Level 1 first (B01..B19, C01..C13), then level 2 in parent order. */
export const seedWorkCategories: readonly WorkCategory[] = buildCategories();
