// The 29 licensed construction trades. id, sort_order and the two-digit code follow the list position.
import type { ConstructionType, WorkField } from '../types';

const trades: readonly [name: string, category: WorkField, licenseReq: string][] = [
  ['土木一式工事', 'civil', '土木一式'],
  ['建築一式工事', 'building', '建築一式'],
  ['大工工事', 'building', '大工'],
  ['左官工事', 'both', '左官'],
  ['とび・土工・コンクリート工事', 'both', 'とび・土工'],
  ['石工事', 'both', '石'],
  ['屋根工事', 'building', '屋根'],
  ['電気工事', 'both', '電気'],
  ['管工事', 'both', '管'],
  ['タイル・れんが・ブロック工事', 'both', 'タイル・れんが・ブロック'],
  ['鋼構造物工事', 'both', '鋼構造物'],
  ['鉄筋工事', 'both', '鉄筋'],
  ['舗装工事', 'civil', '舗装'],
  ['しゅんせつ工事', 'civil', 'しゅんせつ'],
  ['板金工事', 'building', '板金'],
  ['ガラス工事', 'building', 'ガラス'],
  ['塗装工事', 'both', '塗装'],
  ['防水工事', 'both', '防水'],
  ['内装仕上工事', 'building', '内装仕上'],
  ['機械器具設置工事', 'both', '機械器具設置'],
  ['熱絶縁工事', 'both', '熱絶縁'],
  ['電気通信工事', 'both', '電気通信'],
  ['造園工事', 'civil', '造園'],
  ['さく井工事', 'civil', 'さく井'],
  ['建具工事', 'building', '建具'],
  ['水道施設工事', 'civil', '水道施設'],
  ['消防施設工事', 'building', '消防施設'],
  ['清掃施設工事', 'civil', '清掃施設'],
  ['解体工事', 'both', '解体'],
];

export const seedConstructionTypes: readonly ConstructionType[] = trades.map(([name, category, license_req], i) => ({
  id: i + 1,
  code: String(i + 1).padStart(2, '0'),
  name,
  category,
  license_req,
  sort_order: i + 1,
}));
