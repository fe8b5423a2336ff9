// Sources that earlier versions wrote on built-in rates, all dated 2024-04-01. A rate still carrying
// one of them, unchanged by the user, is moved to the current source at the next reseed.
export const LEGACY_RATE_DATE = '2024-04-01';

/** Inclusive id ranges written as [from, to]; a single id as [id, id]. */
const legacy: readonly [label: string, ranges: [number, number][]][] = [
  ['公共建築工事標準歩掛', [
    [101, 104], [111, 113], [121, 122], [131, 136], [141, 142], [151, 152], [161, 166], [301, 302], [304, 305],
    [321, 322], [456, 457], [466, 467], [471, 474], [481, 484], [491, 493], [501, 505], [581, 582], [591, 592],
    [3001, 3018],
  ]],
  ['国交省土木工事標準歩掛 R6', [
    [201, 203], [211, 213], [221, 221], [231, 231], [424, 425], [521, 524], [531, 533], [541, 543], [551, 553],
    [561, 563], [571, 573], [3019, 3025],
  ]],
  ['自社実績', [
    [303, 303], [306, 306], [319, 319], [323, 324], [331, 332], [401, 405], [414, 417], [421, 423], [435, 435],
    [485, 485],
  ]],
  ['仮設機材認定基準', [[312, 318]]],
  ['建設物価調査会', [[411, 413], [418, 418], [465, 465]]],
  ['石綿障害予防規則', [[432, 434], [436, 437]]],
  ['JASS 6 鉄骨工事', [[451, 455]]],
  ['JASS 4 杭・地業', [[461, 464]]],
  ['内線規程', [[494, 495]]],
  ['仮設機材認定基準（仮認）', [[311, 311]]],
  ['石綿障害予防規則・労安規則', [[431, 431]]],
  ['消防法施行令', [[496, 496]]],
  ['JEAS', [[497, 497]]],
];

/** Legacy source label by rate id. */
export const legacyRateSources: ReadonlyMap<number, string> = new Map(
  legacy.flatMap(([label, ranges]) =>
    ranges.flatMap(([from, to]) => Array.from({ length: to - from + 1 }, (_, i) => [from + i, label] as const)),
  ),
);
