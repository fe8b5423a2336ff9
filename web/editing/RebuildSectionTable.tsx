// The rebuild dialog's table of one section: per task its quantity, rate and crews, and the
// working days now and after the rebuild.
import type { Section, Task } from '../data/types';
import { inputClass } from '../frame/FormField';
import { NEGATIVE_MEASURE_MESSAGE } from '../rules';
import { CREW_ENTRY_MESSAGE, type rateOptions, type RowEdit, type RowProblem } from './rebuildPlan';

export const EMPTY_EDIT: RowEdit = { quantity: '', rateId: null, crew: '1' };

type DateChange = { planned_start: string; planned_end: string; duration_days: number };

export interface RebuildSectionTableProps {
  section: Section;
  title: string;
  tasks: readonly Task[];
  edits: Readonly<Record<string, RowEdit>>;
  isProtected: (id: string) => boolean;
  dateChange: (id: string) => DateChange | null;
  /** Why the row cannot be run (a refused entry or new dates that cannot be written), or null. */
  problem: (id: string) => RowProblem | null;
  currentDays: (task: Task) => number;
  options: (task: Task) => ReturnType<typeof rateOptions>;
  onChange: (id: string, change: Partial<RowEdit>) => void;
}

export function RebuildSectionTable(props: RebuildSectionTableProps) {
  const { section, title, tasks, edits } = props;
  return (
    <div className="mb-3">
      <div className="px-2 py-1 font-bold text-white" style={{ background: section.color_header }}>
        {title}
      </div>
      <table className="w-full border-collapse text-sm">
        <thead>
          <tr className="text-left">
            {['作業名', '数量', '歩掛（/日）', '班数', '日数 現→新'].map((h) => (
              <th key={h} className="px-1 py-1 font-medium">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {tasks.map((task) => (
            <RebuildRow
              key={task.id}
              task={task}
              edit={edits[task.id] ?? EMPTY_EDIT}
              protectedTask={props.isProtected(task.id)}
              dateChange={props.dateChange(task.id)}
              problem={props.problem(task.id)}
              currentDays={props.currentDays(task)}
              options={props.options(task)}
              onChange={(change) => props.onChange(task.id, change)}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function RebuildRow(props: {
  task: Task;
  edit: RowEdit;
  protectedTask: boolean;
  dateChange: DateChange | null;
  problem: RowProblem | null;
  currentDays: number;
  options: ReturnType<typeof rateOptions>;
  onChange: (change: Partial<RowEdit>) => void;
}) {
  const { task, edit, protectedTask, dateChange, problem, currentDays, options, onChange } = props;
  const dated = !!task.planned_start && !!task.planned_end;
  const locked = protectedTask || !dated;
  const takesPart = dated && !protectedTask;
  const newDays = dateChange?.duration_days;
  return (
    <tr className={problem !== null ? 'bg-red-50 dark:bg-red-900/30' : dateChange ? 'bg-amber-50 dark:bg-amber-900/30' : ''}>
      <td className="px-1 py-1">
        {task.name}
        {protectedTask && (
          <span className="ml-1 text-xs" title="実績（開始・完了）が入っているため再作成では動かしません">
            🔒 実績あり・保護
          </span>
        )}
        {!dated && (
          <span className="ml-1 text-xs" title="日程未設定（名称のみ）。日付を入れると対象になります">
            📝 日程なし・対象外
          </span>
        )}
        {problem?.field === 'dates' && <div className="text-xs text-red-600">⚠ {problem.text}</div>}
      </td>
      <td className="px-1 py-1">
        <input
          type="number"
          min={0}
          step="any"
          placeholder="—"
          aria-label={`${task.name} 数量`}
          className={`${inputClass} w-full`}
          disabled={locked}
          value={edit.quantity}
          aria-invalid={problem?.field === 'quantity' || undefined}
          onChange={(e) => onChange({ quantity: e.target.value })}
        />
        {problem?.field === 'quantity' ? <FieldProblem text={NEGATIVE_MEASURE_MESSAGE} /> : null}
      </td>
      <td className="px-1 py-1">
        <select
          aria-label={`${task.name} 歩掛`}
          className={`${inputClass} w-full`}
          disabled={locked}
          value={edit.rateId === null ? '' : String(edit.rateId)}
          onChange={(e) => onChange({ rateId: e.target.value === '' ? null : Number(e.target.value) })}
        >
          <option value="">（歩掛なし＝日数を変えない）</option>
          {options.map((o) => (
            <option key={o.rate.id} value={String(o.rate.id)}>
              {o.label}
            </option>
          ))}
        </select>
      </td>
      <td className="px-1 py-1">
        <input
          type="number"
          min={1}
          max={9}
          aria-label={`${task.name} 班数`}
          className={`${inputClass} w-16`}
          disabled={locked || edit.rateId === null}
          value={edit.crew}
          aria-invalid={problem?.field === 'crew' || undefined}
          onChange={(e) => onChange({ crew: e.target.value })}
        />
        {problem?.field === 'crew' ? <FieldProblem text={CREW_ENTRY_MESSAGE} /> : null}
      </td>
      <td className="px-1 py-1 whitespace-nowrap">
        {dated ? `${currentDays}日` : '—'}
        {takesPart && dateChange && newDays !== undefined && newDays !== currentDays && (
          <b className="text-amber-700"> → {newDays}日</b>
        )}
        {takesPart && dateChange && newDays === currentDays && (
          <span className="text-slate-500" title="先行作業の変更で日程だけ動きます">
            {' '}
            →移動
          </span>
        )}
      </td>
    </tr>
  );
}

function FieldProblem({ text }: { text: string }) {
  return <span className="block text-xs text-red-600 dark:text-red-400">{text}</span>;
}
