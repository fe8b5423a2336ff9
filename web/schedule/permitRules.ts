// Permits, notifications and inspections a project needs (mandatory or to be confirmed, with
// the reason and legal basis), and the keys that keep an application or the scaffolding from
// being placed twice for the same building.

import { taskKind } from '../rules';
import type { Inspection, Task, WorkCategory } from '../data/types';
import type { PlacedStep, ProjectKind, RequirementInput, RequirementRow } from './analysisTypes';

export const SCAFFOLD_KEY_NAME = '足場の組立';
export const SCAFFOLD_TEMPLATE_IDS: ReadonlySet<number> = new Set([1603, 1722, 3043, 3063]);
export const SCAFFOLD_STEP_NAMES: ReadonlySet<string> = new Set(['足場組立', '足場・防音防塵シート', '足場・養生シート設置', '足場・養生設置']);

/** Applications placed once per project. */
const PROJECT_WIDE = new Set(['アスベスト事前調査結果報告', '特定粉じん排出等作業届', '建設工事計画届（労基署）', '完成届']);
/** Items placed once per building. */
const PER_BUILDING = new Set(['足場設置届', '中間検査', '完了検査', '消防検査']);

export type DedupeSubject = { kind: 'application'; name: string } | { kind: 'scaffold' };

/** The dedupe key of an application or of the scaffolding; null for an application placed every time. */
export function applicationKey(subject: DedupeSubject, buildingLabel: string | null | undefined): string | null {
  const building = (buildingLabel ?? '').trim();
  if (subject.kind === 'scaffold') return `${SCAFFOLD_KEY_NAME}@${building}`;
  if (PROJECT_WIDE.has(subject.name)) return subject.name;
  if (PER_BUILDING.has(subject.name)) return `${subject.name}@${building}`;
  return null;
}

function isScaffoldTask(task: Task): boolean {
  return taskKind(task) === 'work' && SCAFFOLD_STEP_NAMES.has(task.name.trim());
}

/** Applications and scaffolding already in a project, by dedupe key (the earliest end per key). */
export function placedApplicationsOf(tasks: readonly Task[]): Map<string, PlacedStep> {
  const dated = tasks
    .map((t, i) => ({ t, i }))
    .filter(({ t }) => !!t.planned_end)
    .sort((a, b) => ((a.t.planned_end as string) < (b.t.planned_end as string) ? -1 : (a.t.planned_end as string) > (b.t.planned_end as string) ? 1 : a.i - b.i));
  const placed = new Map<string, PlacedStep>();
  for (const { t } of dated) {
    let key: string | null = null;
    let waitDays = 0;
    const application = (t.required_application ?? '').trim();
    if (taskKind(t) === 'application' && application !== '') {
      key = applicationKey({ kind: 'application', name: application }, null);
      waitDays = Math.max(t.lead_days ?? 0, 0);
    } else if (isScaffoldTask(t)) {
      key = applicationKey({ kind: 'scaffold' }, null);
    }
    if (key !== null && !placed.has(key)) {
      placed.set(key, { taskId: t.id, sectionId: t.section_id, end: t.planned_end as string, waitDays });
    }
  }
  return placed;
}

export const timingLabels: Readonly<Record<string, string>> = {
  before_start: '着工前',
  during: '施工中',
  after_completion: '竣工後',
};

export function timingLabel(timing: string): string {
  // Own keys only: a value such as "toString" must come back unchanged.
  return Object.hasOwn(timingLabels, timing) ? timingLabels[timing] : timing;
}

const KEYWORDS = {
  demolition: ['解体'],
  asbestos: ['アスベスト', '石綿'],
  scaffold: ['足場'],
  concrete: ['コンクリート', '型枠', '躯体', '鉄筋'],
  earthwork: ['土工', '掘削', '根切り', '山留め', '基礎'],
  lifting: ['鉄骨', '揚重', 'クレーン', '建方'],
  temporary: ['足場', '仮囲い', '仮設'],
};

const RECYCLING_REASON_DEMOLITION = '解体工事は床面積80㎡以上が対象（建設リサイクル法第10条・第9条）';

/** The requirements in the order the rules add them, before merging and sorting. */
function requirementList(input: RequirementInput): { name: string; required: boolean; reason: string }[] {
  const has = (words: string[]) => words.some((w) => input.haystack.includes(w));
  const demolition = has(KEYWORDS.demolition);
  const asbestos = has(KEYWORDS.asbestos);
  const building = input.projectType === 'building' || input.projectType === 'both';
  const H = input.maxHeightM;
  const A = input.totalFloorAreaM2;
  const { renovation } = input;
  const rows: { name: string; required: boolean; reason: string }[] = [];
  const must = (name: string, reason: string) => rows.push({ name, required: true, reason });
  const check = (name: string, reason: string) => rows.push({ name, required: false, reason });

  if (input.includeBaseline) {
    if (building && !demolition) {
      if (renovation) {
        check('建築確認申請', '改修工事：大規模の修繕・模様替、増築、用途変更などに当たる場合に必要（建築基準法第6条・第87条）');
      } else {
        must('建築確認申請', '建築物の新築・増改築（建築基準法第6条）');
        if (A === 0 || A > 10) must('建築工事届', '床面積10㎡超の新築（建築基準法第15条）');
      }
    }
    if (demolition && (A === 0 || A > 10)) must('建築物除却届', '床面積10㎡超の建築物除却（建築基準法第15条）');
  }
  if (H > 31) must('建設工事計画届（労基署）', `最高高さ ${H}m（31m超）の建築物（労安法第88条）`);
  if (H >= 20) {
    check('中高層建築物建築届（自治体条例）', `高さ ${H}m（20m以上目安）。自治体の紛争予防条例で標識設置・近隣説明が必要な場合あり`);
  }
  if (has(KEYWORDS.scaffold)) {
    if (H >= 10) must('足場設置届', `高さ ${H}m の足場（10m以上／60日以上は労安法第88条で30日前届出）`);
    else if (H === 0) check('足場設置届', '足場あり。高さ10m以上＆60日以上設置なら届出必須（高さ未入力のため要確認）');
    must('足場点検・自主点検記録', '足場の組立後・悪天候後・作業前点検が義務（労安則第567条）');
  }
  if (has(KEYWORDS.lifting)) {
    check('クレーン設置届', 'つり上げ荷重3t以上のクレーン（タワークレーン等）を設置する場合に届出（労安法第88条・クレーン則第5条）');
  }
  const concrete = has(KEYWORDS.concrete);
  const earthwork = has(KEYWORDS.earthwork);
  if (concrete) check('型枠支保工計画届', '支柱高さ3.5m以上の型枠支保工を組む場合（労安法第88条）');
  if (earthwork) check('掘削・土止め支保工計画届', '一定規模の掘削・土止め支保工（労安法第88条）');
  if (demolition) {
    rows.push({ name: '建設リサイクル届出', required: A === 0 || A >= 80, reason: RECYCLING_REASON_DEMOLITION });
  } else if (building && renovation) {
    check('建設リサイクル届出', '修繕・模様替は請負代金1億円以上が対象（建設リサイクル法第10条・第9条）');
  } else if (building && A >= 500) {
    must('建設リサイクル届出', '新築・増築は床面積500㎡以上が対象（建設リサイクル法第10条・第9条）');
  }
  if (demolition || asbestos || renovation) {
    must('アスベスト事前調査結果報告', '解体・改修工事の石綿事前調査結果報告（大防法第18条の15第6項・石綿則第4条の2。着工前まで）');
    if (asbestos) {
      must('特定粉じん排出等作業届', '吹付け石綿・石綿を含む断熱材等の除去等を行う特定工事（大防法第18条の17）');
      must(
        '建設工事計画届（労基署）',
        '吹き付けられている石綿等（石綿を含む仕上塗材を除く）の除去・封じ込め・囲い込み（安衛則第90条第5号の2）と、石綿を含む保温材・耐火被覆材等の除去等で粉じんを著しく発散するおそれのあるもの（同第5号の3）。仕事の開始の日の14日前までに労基署長へ（安衛法第88条第3項）。仕上塗材・成形板等だけなら不要',
      );
    }
  }
  if (demolition) must('特定建設作業届', '解体に伴う騒音・振動の特定建設作業（騒音・振動規制法）');
  else if (earthwork || concrete) {
    check('特定建設作業届', 'くい打ち・さく岩機・コンクリートプラント等を使う場合は特定建設作業に該当（騒音・振動規制法）');
  }
  if (has(KEYWORDS.temporary)) {
    check('道路占用許可', '仮囲い・足場・資材置場が道路にかかる場合（道路法第32条）');
    check('道路使用許可', '道路上での作業・資材搬入で交通に影響する場合（道交法第77条）');
  }
  if (input.includeBaseline) must('労働保険関係成立届', '工事開始翌日から10日以内（労働保険徴収法）');
  if (input.includeBaseline && building && !demolition) {
    if (renovation) {
      check('完了検査', '確認申請が必要な改修の場合、完了検査・検査済証（建築基準法第7条）');
      check('消防検査', '消防用設備等を設置・変更した場合（消防法第17条の3の2）');
    } else {
      must('中間検査', '特定工程完了時の中間検査（建築基準法第7条の3）');
      must('完了検査', '竣工時の完了検査・検査済証（建築基準法第7条）');
      check('消防検査', '消防用設備等を設置した場合（消防法第17条の3の2）');
    }
  }
  if (input.publicWorks) {
    must('建退共掛金納付', '公共工事の建設業退職金共済（証紙貼付）');
    check('中間申請（公共工事）', '出来高による部分払申請（公契約約款第38条）');
    must('完成届', '工事完成通知（公共工事標準請負契約約款第32条）');
  }
  return rows;
}

/** The requirements, merged by name, mandatory first, then by lead days (longest first). */
export function judgeRequirements(input: RequirementInput, inspections: readonly Inspection[]): RequirementRow[] {
  const master = new Map<string, Inspection>();
  for (const row of inspections) if (!master.has(row.name)) master.set(row.name, row);
  const merged = new Map<string, RequirementRow>();
  for (const r of requirementList(input)) {
    const existing = merged.get(r.name);
    if (existing) {
      existing.required ||= r.required;
      if (!existing.reason.includes(r.reason)) existing.reason += `／${r.reason}`;
      continue;
    }
    const m = master.get(r.name);
    merged.set(r.name, {
      inspectionId: m?.id ?? null,
      name: r.name,
      required: r.required,
      reason: r.reason,
      authority: m?.authority ?? null,
      leadDays: m?.lead_days ?? 0,
      timing: m?.timing ?? 'before_start',
    });
  }
  // Array sort is stable: ties keep the order in which they were first added.
  return [...merged.values()].sort((a, b) => Number(b.required) - Number(a.required) || b.leadDays - a.leadDays);
}

export interface WizardRequirementInput {
  selectedCategoryIds: readonly number[];
  categories: readonly WorkCategory[];
  projectType: ProjectKind;
  publicWorks: boolean;
  maxHeightM: number;
  totalFloorAreaM2: number;
  renovation: boolean;
}

/** Requirements of a new project from the wizard's selected categories, baseline rows included. */
export function judgeWizardRequirements(input: WizardRequirementInput, inspections: readonly Inspection[]): RequirementRow[] {
  const selected = new Set(input.selectedCategoryIds);
  const haystack = input.categories
    .filter((c) => selected.has(c.id))
    .map((c) => c.name)
    .join(' ');
  return judgeRequirements(
    {
      haystack,
      projectType: input.projectType,
      publicWorks: input.publicWorks,
      maxHeightM: input.maxHeightM,
      totalFloorAreaM2: input.totalFloorAreaM2,
      includeBaseline: true,
      renovation: input.renovation,
    },
    inspections,
  );
}

export interface TaskRequirementOptions {
  projectType?: ProjectKind;
  publicWorks?: boolean;
  maxHeightM?: number;
  totalFloorAreaM2?: number;
}

/** Requirements that the task names of an open project point to, without the baseline rows. */
export function judgeTaskRequirements(
  names: readonly string[],
  inspections: readonly Inspection[],
  options: TaskRequirementOptions = {},
): RequirementRow[] {
  return judgeRequirements(
    {
      haystack: names.join(' '),
      projectType: options.projectType ?? 'building',
      publicWorks: options.publicWorks ?? false,
      maxHeightM: options.maxHeightM ?? 0,
      totalFloorAreaM2: options.totalFloorAreaM2 ?? 0,
      includeBaseline: false,
      renovation: false,
    },
    inspections,
  );
}
