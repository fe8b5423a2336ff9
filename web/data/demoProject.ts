// The demo project: a small exterior renovation of an office building, placed relative to today
// so that it is always under way, with actuals, links, a baseline and a rainy day, so that every
// view of the project page has something to show.
import { addDays, addWorkingDays, parseIsoDate, toIsoDate, type CalendarRules, type Day } from '../rules';
import { buildBaselineSnapshot } from './baselineSnapshot';
import { insertBaseline } from './baselines';
import { insertDependency } from './dependencies';
import { createProject } from './projects';
import { seedWorkCategories } from './seed/workCategories';
import { addSectionRow } from './sections';
import { saveSiteDayRecords } from './siteDays';
import { insertTask, updateTask } from './tasks';
import type { Holiday, Section, Task, TaskStatus, TaskStepType } from './types';

/** Every demo project's name begins with it; the project list finds earlier demos by it. */
export const DEMO_PREFIX = '【デモ】';
/** The project starts this many calendar days before today. */
const START_DAYS_AGO = 44;
const END_DAY = 50;

interface DemoSection {
  categoryId: number;
  label: string | null;
  colorHeader: string;
  colorData: string;
}

interface DemoTask {
  section: number;
  name: string;
  /** Working day of the planned start, counted from the project start (day 1). */
  start: number;
  days: number;
  kind?: TaskStepType;
  progress?: number;
  status?: TaskStatus;
  cost?: number;
  assignee?: string;
  quantity?: [number, string];
  rate?: number;
  workers?: number;
  application?: string;
  leadDays?: number;
  description?: string;
}

const SECTIONS: readonly DemoSection[] = [
  { categoryId: 1101, label: null, colorHeader: '#1B4F72', colorData: '#D6EAF8' },
  { categoryId: 1103, label: null, colorHeader: '#7D6608', colorData: '#FCF3CF' },
  { categoryId: 1112, label: '既存撤去', colorHeader: '#7B241C', colorData: '#FADBD8' },
  { categoryId: 1181, label: 'シーリング工事', colorHeader: '#186A3B', colorData: '#D5F5E3' },
  { categoryId: 1102, label: '外壁補修', colorHeader: '#5B2C6F', colorData: '#E8DAEF' },
  { categoryId: 1010, label: '外壁塗装', colorHeader: '#0E6655', colorData: '#D1F2EB' },
  { categoryId: 1019, label: 'お客様対応・調整', colorHeader: '#515A5A', colorData: '#EAEDED' },
];

const DONE = { progress: 1, status: 'completed' } as const;
const TEMPORARY = 'サンプル仮設(株)';
const SCAFFOLD = 'サンプル足場工業(株)';
const WATERPROOF = 'サンプル防水(株)';
const PAINT = 'サンプル塗装(株)';
const PLASTER = 'サンプル左官(株)';

const TASKS: readonly DemoTask[] = [
  { section: 1, name: '仮囲い設置', start: 1, days: 2, ...DONE, cost: 380000, assignee: TEMPORARY, quantity: [60, 'm'], rate: 301 },
  { section: 1, name: '仮設電気・給水', start: 3, days: 2, ...DONE, cost: 220000, assignee: TEMPORARY, workers: 2 },
  {
    section: 1, name: '道路占用許可', start: 1, days: 1, kind: 'application', ...DONE, application: '道路占用許可',
    description: '着工前に許可を取得済み（歩道側の仮囲いの占用。申請は着工の14日前を目安に提出）。',
  },
  {
    section: 2, name: '足場設置届', start: 1, days: 1, kind: 'application', ...DONE, application: '足場設置届',
    description: '高さ15m・設置約60日のため、組立の30日前までに労働基準監督署へ届出済み（安衛法第88条第1項）。',
  },
  { section: 2, name: '外部足場 組立', start: 3, days: 4, ...DONE, cost: 1450000, assignee: SCAFFOLD, quantity: [1080, '㎡'], rate: 311 },
  { section: 2, name: '防音・防塵シート張り', start: 7, days: 2, ...DONE, cost: 280000, assignee: SCAFFOLD, quantity: [1080, '㎡'], rate: 322 },
  { section: 2, name: '足場点検', start: 9, days: 1, kind: 'inspection', ...DONE, description: '組立後の点検記録を作成。' },
  {
    section: 2, name: '道路使用許可', start: 36, days: 1, kind: 'application', application: '道路使用許可', leadDays: 7,
    description: '足場の解体材の搬出で歩道を一時使う（警察署）。許可まで約7日。',
  },
  { section: 2, name: '外部足場 解体', start: 44, days: 3, cost: 720000, assignee: SCAFFOLD, quantity: [1080, '㎡'], rate: 312 },
  {
    section: 3, name: 'アスベスト事前調査結果報告', start: 1, days: 1, kind: 'application', ...DONE,
    application: 'アスベスト事前調査結果報告', description: '既存の塗膜・シーリング材を調査（石綿なし）。着工前に報告済み。',
  },
  { section: 3, name: '既存シーリング撤去', start: 7, days: 5, ...DONE, cost: 640000, assignee: WATERPROOF, quantity: [720, 'm'], workers: 3 },
  { section: 3, name: '既存塗膜 高圧洗浄', start: 12, days: 3, ...DONE, cost: 310000, assignee: PAINT, quantity: [750, '㎡'], rate: 3013 },
  {
    section: 3, name: '洗浄後 乾燥養生', start: 15, days: 2, kind: 'curing', ...DONE,
    description: '下地の乾燥を確かめてから下地処理へ（目安は塗料の製造所の仕様）。',
  },
  { section: 4, name: '目地 下地処理', start: 17, days: 4, ...DONE, cost: 420000, assignee: WATERPROOF, quantity: [720, 'm'], workers: 2 },
  { section: 4, name: 'プライマー塗布', start: 21, days: 3, ...DONE, cost: 180000, assignee: WATERPROOF, quantity: [720, 'm'], workers: 2 },
  {
    section: 4, name: 'シーリング材 充填', start: 24, days: 6, progress: 0.6, status: 'active', cost: 1280000,
    assignee: WATERPROOF, quantity: [720, 'm'], rate: 135, description: '東面・南面が完了。西面は足場盛替え待ち。',
  },
  { section: 4, name: '接着性試験', start: 30, days: 1, kind: 'inspection', description: '簡易引張試験。監理者立会。' },
  { section: 5, name: 'クラック Uカット', start: 17, days: 4, progress: 0.5, status: 'active', cost: 560000, assignee: PLASTER, quantity: [120, 'm'], workers: 2 },
  { section: 5, name: '欠損部 モルタル充填', start: 21, days: 4, cost: 480000, assignee: PLASTER, quantity: [48, '㎡'], rate: 3008 },
  { section: 5, name: '充填部 養生', start: 25, days: 3, kind: 'curing' },
  { section: 6, name: '下地調整', start: 30, days: 4, cost: 520000, assignee: PAINT, quantity: [750, '㎡'], rate: 3012 },
  { section: 6, name: '下塗り（シーラー）', start: 34, days: 3, cost: 380000, assignee: PAINT, quantity: [750, '㎡'], workers: 4 },
  { section: 6, name: '中塗り', start: 37, days: 3, cost: 640000, assignee: PAINT, quantity: [750, '㎡'], rate: 3015 },
  { section: 6, name: '上塗り', start: 40, days: 4, cost: 780000, assignee: PAINT, quantity: [750, '㎡'], rate: 142 },
  { section: 6, name: '塗膜厚 検査', start: 44, days: 1, kind: 'inspection', description: '膜厚計による確認。監理者立会。' },
  { section: 7, name: '入居者説明会', start: 2, days: 1, ...DONE, workers: 1, description: '作業時間・騒音・洗濯物の扱いを説明。' },
  { section: 7, name: '定例打合せ', start: 10, days: 1, ...DONE, workers: 1 },
  { section: 7, name: '定例打合せ', start: 25, days: 1, ...DONE, workers: 1 },
  { section: 7, name: '定例打合せ', start: 40, days: 1, workers: 1 },
  { section: 7, name: '完了検査', start: 47, days: 1, kind: 'inspection', description: '発注者・監理者による完了確認。' },
  { section: 7, name: '引渡し', start: 48, days: 1, workers: 1 },
];

/** Finish-to-start links by task names, lag 0, hard. */
const LINKS: ReadonlyArray<readonly [string, string]> = [
  ['仮囲い設置', '外部足場 組立'],
  ['外部足場 組立', '既存シーリング撤去'],
  ['既存シーリング撤去', '既存塗膜 高圧洗浄'],
  ['既存塗膜 高圧洗浄', '洗浄後 乾燥養生'],
  ['洗浄後 乾燥養生', '目地 下地処理'],
  ['目地 下地処理', 'プライマー塗布'],
  ['プライマー塗布', 'シーリング材 充填'],
  ['シーリング材 充填', '下地調整'],
  ['下地調整', '下塗り（シーラー）'],
  ['下塗り（シーラー）', '中塗り'],
  ['中塗り', '上塗り'],
  ['上塗り', '塗膜厚 検査'],
  ['上塗り', '外部足場 解体'],
  ['塗膜厚 検査', '完了検査'],
  ['外部足場 解体', '完了検査'],
  ['完了検査', '引渡し'],
  ['洗浄後 乾燥養生', 'クラック Uカット'],
  ['クラック Uカット', '欠損部 モルタル充填'],
  ['欠損部 モルタル充填', '充填部 養生'],
];

const BASELINE_NAME = '当初工程';
const BASELINE_NOTE = '契約時の工程。シーリング材 充填 を 5 日で見ていた（西面の足場盛替え待ちで 1 日延びた）。';
const SLIPPED_TASK = 'シーリング材 充填';
const RAIN_DAY = 16;
const RAIN_NOTE = '雨天のため閉所（乾燥養生中）';

/** Names of the tasks reachable from `from` through the links, predecessor to successor. */
export function downstreamOf(from: string, links: ReadonlyArray<readonly [string, string]> = LINKS): Set<string> {
  const reached = new Set<string>();
  const queue = [from];
  while (queue.length > 0) {
    const name = queue.shift()!;
    for (const [predecessor, successor] of links) {
      if (predecessor === name && !reached.has(successor)) {
        reached.add(successor);
        queue.push(successor);
      }
    }
  }
  return reached;
}

function sectionName(section: Section): string {
  return section.label ?? seedWorkCategories.find((c) => c.id === section.category_id)?.name ?? '工種';
}

/** Creates the demo project around `today` and gives its id. */
export async function createDemoProject(holidays: readonly Holiday[], today: Date = new Date()): Promise<string> {
  const rules: CalendarRules = {
    saturdayWork: false,
    sundayWork: false,
    holidayWork: false,
    holidays: new Set(holidays.map((h) => h.date)),
  };
  const todayDay = parseIsoDate(toIsoDate(today));
  const startDate = toIsoDate(addDays(todayDay, -START_DAYS_AGO));
  const start = parseIsoDate(startDate);
  const dayOf = (n: number): Day => addWorkingDays(start, n, rules);
  const spanEnd = (from: Day, days: number): string => toIsoDate(addWorkingDays(from, days, rules));

  const project = await createProject({
    name: `${DEMO_PREFIX}〇〇市 事務所ビル 外壁改修工事`,
    location: '〇〇市 中央 1-1-1',
    client: '〇〇市',
    contractor: 'サンプル建設株式会社',
    project_type: 'building',
    public_works: true,
    start_date: startDate,
    planned_end: toIsoDate(dayOf(END_DAY)),
  });

  const sections: Section[] = [];
  const inserted: Array<{ task: Task; plan: DemoTask }> = [];
  const byName = new Map<string, string>();
  const linked = new Set<number>();

  for (const [index, plan] of SECTIONS.entries()) {
    const section = await addSectionRow({
      project_id: project.id,
      category_id: plan.categoryId,
      label: plan.label,
      sort_order: index + 1,
      color_header: plan.colorHeader,
      color_data: plan.colorData,
    });
    sections.push(section);
    const own = TASKS.filter((t) => t.section === index + 1);
    for (const [position, plan] of own.entries()) {
      const plannedStart = dayOf(plan.start);
      const task = await insertTask({
        project_id: project.id,
        section_id: section.id,
        name: plan.name,
        description: plan.description ?? null,
        step_type: plan.kind ?? 'work',
        required_application: plan.application ?? null,
        lead_days: plan.leadDays ?? 0,
        planned_start: toIsoDate(plannedStart),
        planned_end: spanEnd(plannedStart, plan.days),
        duration_days: plan.days,
        cost: plan.cost ?? null,
        assignee: plan.assignee ?? null,
        quantity: plan.quantity?.[0] ?? null,
        quantity_unit: plan.quantity?.[1] ?? null,
        productivity_id: plan.rate ?? null,
        workers_per_day: plan.workers ?? null,
        sort_order: position + 1,
      });
      if (plan.progress !== undefined || plan.status !== undefined) {
        await updateTask(task.id, {
          progress: plan.progress ?? 0,
          status: plan.status ?? 'pending',
          actual_start: plan.progress !== undefined ? task.planned_start : null,
          actual_end: plan.status === 'completed' ? task.planned_end : null,
        });
      }
      inserted.push({ task, plan });
      byName.set(plan.name, task.id);
      await insertReadyLinks(byName, linked);
    }
  }

  try {
    const later = downstreamOf(SLIPPED_TASK);
    const planned = inserted.map(({ task, plan }) => {
      if (plan.name === SLIPPED_TASK) return { ...task, planned_end: spanEnd(dayOf(plan.start), plan.days - 1) };
      if (!later.has(plan.name)) return task;
      const earlier = dayOf(plan.start - 1);
      return { ...task, planned_start: toIsoDate(earlier), planned_end: spanEnd(earlier, plan.days) };
    });
    const snapshot = buildBaselineSnapshot(project, sections, planned, sectionName);
    await insertBaseline({ project_id: project.id, name: BASELINE_NAME, note: BASELINE_NOTE, snapshot: JSON.stringify(snapshot) });
  } catch (error) {
    console.warn('[demo] baseline failed:', error);
  }

  try {
    await saveSiteDayRecords(project.id, [{ date: toIsoDate(dayOf(RAIN_DAY)), kind: 'rain', note: RAIN_NOTE }]);
  } catch (error) {
    console.warn('[demo] site day records failed:', error);
  }
  return project.id;
}

/** Inserts every link not yet inserted whose two tasks now exist; a failing link is skipped. */
async function insertReadyLinks(byName: ReadonlyMap<string, string>, linked: Set<number>): Promise<void> {
  for (const [index, [from, to]] of LINKS.entries()) {
    if (linked.has(index)) continue;
    const predecessor = byName.get(from);
    const successor = byName.get(to);
    if (predecessor === undefined || successor === undefined) continue;
    linked.add(index);
    try {
      await insertDependency({ predecessor_id: predecessor, successor_id: successor, dependency_type: 'FS', lag_days: 0, is_hard: true });
    } catch (error) {
      console.warn(`[demo] dependency ${from}→${to} failed:`, error);
    }
  }
}
