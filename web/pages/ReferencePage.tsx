// "/reference": the read-only list of applications and inspections per work category. The
// master tables are read once on opening; every filter works on the rows in the page.
import { useMemo, useState } from 'react';
import { listInspections, listProcedureTemplates, listWorkCategories } from '../data/masterData';
import { DataSourceNotices } from '../data/seed/notices';
import type { Inspection } from '../data/types';
import { inputClass } from '../frame/FormField';
import { LoadErrorBox, LoadingText } from '../frame/LoadStates';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import {
  BackToDashboard,
  CountText,
  EmptyText,
  SegmentedChoice,
  type SegmentOption,
} from './pageParts';
import {
  buildReferenceRows,
  filterReferenceRows,
  groupReferenceRows,
  inspectionsByName,
  type FieldFilter,
  type ReferenceGroup,
  type ReferenceRow,
  type TimingFilter,
} from './referenceRows';

const TIMING_OPTIONS: readonly SegmentOption<TimingFilter>[] = [
  { value: 'all', label: '全タイミング' },
  { value: 'before_start', label: '着工前' },
  { value: 'during', label: '施工中' },
  { value: 'after_completion', label: '竣工後' },
];

const FIELD_OPTIONS: readonly SegmentOption<FieldFilter>[] = [
  { value: 'all', label: '両方' },
  { value: 'building', label: '建築' },
  { value: 'civil', label: '土木' },
];

const TIMING_BADGES: Record<string, { label: string; className: string }> = {
  before_start: { label: '着工前', className: 'bg-red-100 text-red-700 dark:bg-red-950 dark:text-red-300' },
  during: { label: '施工中', className: 'bg-blue-100 text-blue-700 dark:bg-blue-950 dark:text-blue-300' },
  after_completion: { label: '竣工後', className: 'bg-green-100 text-green-700 dark:bg-green-950 dark:text-green-300' },
};
const OTHER_BADGE = 'bg-slate-100 text-slate-600 dark:bg-slate-700 dark:text-slate-300';

const KIND_BADGES = {
  application: { label: '申請', className: 'bg-pink-100 text-pink-700 dark:bg-pink-950 dark:text-pink-300' },
  inspection: { label: '検査', className: 'bg-violet-100 text-violet-700 dark:bg-violet-950 dark:text-violet-300' },
} as const;

interface ReferenceData {
  rows: ReferenceRow[];
  masterByName: Map<string, Inspection>;
}

const NO_REFERENCE: ReferenceData = { rows: [], masterByName: new Map() };

async function loadReference(): Promise<ReferenceData> {
  const [categories, inspections] = await Promise.all([listWorkCategories(), listInspections()]);
  const stepLists = await Promise.all(categories.map((category) => listProcedureTemplates(category.id)));
  return {
    rows: buildReferenceRows(categories, stepLists.flat(), inspections),
    masterByName: inspectionsByName(inspections),
  };
}

function Badge({ label, className }: { label: string; className: string }) {
  return <span className={`inline-block rounded px-1.5 py-0.5 text-xs font-medium whitespace-nowrap ${className}`}>{label}</span>;
}

function TimingBadge({ timing }: { timing: string }) {
  const badge = TIMING_BADGES[timing];
  return badge ? <Badge {...badge} /> : <Badge label={timing || '—'} className={OTHER_BADGE} />;
}

const Dash = () => <span className="text-slate-400">—</span>;

function ReferenceRowView({ row }: { row: ReferenceRow }) {
  const docs = row.docs.join(' / ');
  return (
    <tr title={row.description ?? undefined} className="border-t border-slate-100 align-top dark:border-slate-700">
      <td className="px-3 py-2">
        <Badge {...KIND_BADGES[row.stepType]} />
      </td>
      <td className="max-w-0 px-3 py-2">
        <div className="font-medium">{row.inspectionMasterName || row.stepName}</div>
        {docs ? (
          <div className="truncate text-xs text-slate-500 dark:text-slate-400" title={docs}>
            必要書類: {docs}
          </div>
        ) : null}
      </td>
      <td className="px-3 py-2">
        <TimingBadge timing={row.timing} />
      </td>
      <td className="px-3 py-2 whitespace-nowrap tabular-nums">
        {row.leadDays > 0 ? <span className="text-amber-600 dark:text-amber-400">{row.leadDays} 日</span> : <Dash />}
      </td>
      <td className="px-3 py-2">{row.authority ?? <Dash />}</td>
      <td className="px-3 py-2">
        <div className="max-w-[8rem] truncate" title={row.sourceCategoryName}>
          {row.sourceCategoryName}
        </div>
      </td>
    </tr>
  );
}

function ReferenceGroupCard({ group }: { group: ReferenceGroup }) {
  return (
    <section className="overflow-hidden rounded-lg border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-800">
      <h2 className="flex items-baseline gap-2 bg-slate-100 px-4 py-2 font-bold dark:bg-slate-700">
        {group.name}
        <span className="text-sm font-normal text-slate-500 dark:text-slate-400">{group.rows.length} 件</span>
      </h2>
      <div className="overflow-x-auto">
        <table className="w-full min-w-[48rem] table-fixed text-sm">
          <colgroup>
            <col className="w-16" />
            <col />
            <col className="w-24" />
            <col className="w-24" />
            <col className="w-44" />
            <col className="w-36" />
          </colgroup>
          <thead className="text-left text-xs text-slate-500 dark:text-slate-400">
            <tr>
              <th className="px-3 py-1.5 font-medium">種別</th>
              <th className="px-3 py-1.5 font-medium">名称</th>
              <th className="px-3 py-1.5 font-medium">タイミング</th>
              <th className="px-3 py-1.5 font-medium">リード日数</th>
              <th className="px-3 py-1.5 font-medium">申請先／検査者</th>
              <th className="px-3 py-1.5 font-medium">小分類（工種）</th>
            </tr>
          </thead>
          <tbody>
            {group.rows.map((row, index) => (
              <ReferenceRowView key={index} row={row} />
            ))}
          </tbody>
        </table>
      </div>
    </section>
  );
}

export function ReferencePage() {
  const reference = useAsyncLoad(loadReference, []);
  const { loading, error } = reference;
  const data = reference.data ?? NO_REFERENCE;
  const [search, setSearch] = useState('');
  const [timing, setTiming] = useState<TimingFilter>('all');
  const [field, setField] = useState<FieldFilter>('all');
  const [includeInspections, setIncludeInspections] = useState(true);

  const shown = useMemo(
    () => filterReferenceRows(data.rows, { search, timing, field, includeInspections }, data.masterByName),
    [data, search, timing, field, includeInspections],
  );
  const groups = useMemo(() => groupReferenceRows(shown), [shown]);

  return (
    <div className="mx-auto max-w-[72rem] space-y-4 p-4 md:p-6">
      <div className="space-y-1">
        <BackToDashboard />
        <h1 className="text-2xl font-bold text-[var(--heading)]">申請・検査リファレンス</h1>
        <p className="text-sm text-slate-600 dark:text-slate-300">
          工種ごとに必要な申請・届出・検査を、タイミング（着工前／施工中／竣工後）別に一覧表示します。
        </p>
        <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.applicationReferenceLaw}</p>
      </div>

      <div className="flex flex-wrap items-center gap-3 rounded-lg border border-slate-200 bg-white p-3 dark:border-slate-700 dark:bg-slate-800">
        <input
          type="search"
          className={`${inputClass} w-72 min-w-[220px]`}
          placeholder="検索（作業名・工種・申請先）"
          aria-label="検索"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <SegmentedChoice label="タイミング" options={TIMING_OPTIONS} value={timing} onChange={setTiming} />
        <SegmentedChoice label="分野" options={FIELD_OPTIONS} value={field} onChange={setField} />
        <label className="flex items-center gap-1.5 text-sm">
          <input
            type="checkbox"
            checked={includeInspections}
            onChange={(event) => setIncludeInspections(event.target.checked)}
          />
          検査も含める
        </label>
        <CountText count={shown.length} />
      </div>

      {loading ? <LoadingText /> : null}
      {error !== null ? <LoadErrorBox message={error} /> : null}
      {!loading && error === null && groups.length === 0 ? <EmptyText>該当する項目がありません。</EmptyText> : null}
      {groups.map((group) => (
        <ReferenceGroupCard key={group.name} group={group} />
      ))}
    </div>
  );
}
