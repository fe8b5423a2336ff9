// The table of the half-month progress view: one column per period after the sticky row labels.
// Only the columns near the visible part are rendered, stand-in cells keeping the scroll width;
// printing renders them all.

import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { usePrinting } from '../frame/usePrinting';
import { SCROLL_FRAME_X, useVisibleBand } from '../frame/useVisibleBand';
import { HeightBook, spanOf, wholeSpan } from '../frame/windowing';
import { ACTUAL_COLOR, PLANNED_COLOR } from './drawSCurve';
import { barPercent, cumulativeText, diffCell, periodHeading, periodValueText, type HalfMonthPeriod } from './halfMonthPeriods';

export interface HalfMonthTableProps {
  periods: readonly HalfMonthPeriod[];
  /** Index of the period holding today, or −1. */
  current: number;
}

/** Least widths of the label column and of a period column. */
const LABEL_WIDTH = 110;
const COLUMN_WIDTH = 70;

const CURRENT = 'bg-amber-50 dark:bg-amber-950';
const FIRST_COLUMN =
  'sticky left-0 z-10 min-w-[110px] bg-white shadow-[inset_-1px_0_0_#e2e8f0] dark:shadow-[inset_-1px_0_0_#334155] px-2 py-1.5 text-left dark:bg-slate-900';
const CELL = 'min-w-[70px] border-l border-slate-100 px-2 py-1.5 text-right tabular-nums dark:border-slate-800';
const DIFF_TONE = {
  behind: 'font-bold text-red-600 dark:text-red-400',
  ahead: 'text-green-600 dark:text-green-400',
  even: 'text-slate-400',
};

/** Stands for the columns left out on one side; nothing when there are none. */
function StandIn({ width }: { width: number }) {
  return width > 0 ? <td data-stand-in aria-hidden style={{ width, minWidth: width, padding: 0 }} /> : null;
}

export function HalfMonthTable({ periods, current }: HalfMonthTableProps) {
  const { band, listRef, list: table } = useVisibleBand<HTMLTableElement>('x');
  const printing = usePrinting({ pageOnly: true });
  const widths = useRef(new HeightBook(COLUMN_WIDTH)).current;
  const [, setMeasured] = useState(0);
  const span = printing
    ? wholeSpan(periods.length)
    : spanOf(
        periods.map((p) => widths.height(p.key)),
        band.top - LABEL_WIDTH,
        band.bottom - LABEL_WIDTH,
      );
  const shown = periods.slice(span.start, span.end);
  // Widths of the rendered columns, once each; a new render only when one differs from its estimate.
  useLayoutEffect(() => {
    if (!table) return;
    let changed = false;
    table.querySelectorAll<HTMLElement>('thead th[data-period]').forEach((th) => {
      const key = th.dataset.period!;
      const estimate = widths.height(key);
      const width = th.getBoundingClientRect().width;
      if (widths.record(key, width) && Math.abs(width - estimate) > 0.5) changed = true;
    });
    if (changed) setMeasured((n) => n + 1);
  });

  const cellClass = (i: number) => CELL + (i === current ? ' ' + CURRENT : '');
  const cells = (cell: (p: HalfMonthPeriod) => ReactNode) => (
    <>
      <StandIn width={span.before} />
      {shown.map((p, k) => (
        <td key={p.key} className={cellClass(span.start + k)}>
          {cell(p)}
        </td>
      ))}
      <StandIn width={span.after} />
    </>
  );
  const row = (label: string, sub: string, color: string, cell: (p: HalfMonthPeriod) => ReactNode, className = '') => (
    <tr className={'border-t border-slate-200 dark:border-slate-700 ' + className}>
      <th scope="row" className={FIRST_COLUMN + ' ' + className}>
        <div className="text-xs font-bold" style={{ color }}>
          {label}
        </div>
        <div className="text-[10px] font-normal text-slate-400">{sub}</div>
      </th>
      {cells(cell)}
    </tr>
  );
  const periodValue = (value: number) => periodValueText(value) ?? <span className="text-slate-400">—</span>;
  const cumulative = (value: number, color: string) => (
    <>
      <div style={value > 0 ? { color } : undefined} className={value > 0 ? '' : 'text-slate-400'}>
        {cumulativeText(value)}
      </div>
      <div className="mt-0.5 h-1 w-full rounded bg-slate-100 dark:bg-slate-800">
        <div className="h-1 rounded" style={{ width: barPercent(value) + '%', background: color }} />
      </div>
    </>
  );

  return (
    <div className="mt-3 overflow-x-auto rounded border border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900" {...SCROLL_FRAME_X}>
      <table ref={listRef} className="border-collapse text-xs">
        <thead>
          <tr>
            <th scope="col" className={FIRST_COLUMN}>
              区分
            </th>
            <StandIn width={span.before} />
            {shown.map((p, k) => {
              const i = span.start + k;
              return (
                <th key={p.key} scope="col" className={cellClass(i) + ' text-center'} data-period={p.key} data-current={i === current || undefined}>
                  <div className="text-[10px] font-normal text-slate-500 dark:text-slate-400">{periodHeading(periods, i)}</div>
                  <div className={'font-bold' + (i === current ? ' text-amber-600 dark:text-amber-400' : '')}>{p.half}</div>
                </th>
              );
            })}
            <StandIn width={span.after} />
          </tr>
        </thead>
        <tbody>
          {row('計画 出来高', '当期', PLANNED_COLOR, (p) => periodValue(p.plannedPct))}
          {row('実施 出来高', '当期', ACTUAL_COLOR, (p) => periodValue(p.actualPct))}
          {row('計画 累計', '%', PLANNED_COLOR, (p) => cumulative(p.plannedCumulative, PLANNED_COLOR))}
          {row('実施 累計', '%', ACTUAL_COLOR, (p) => cumulative(p.actualCumulative, ACTUAL_COLOR))}
          {row(
            '差分',
            '実施 − 計画（累計）',
            'inherit',
            (p) => {
              const d = diffCell(p);
              return <span className={DIFF_TONE[d.tone]}>{d.text}</span>;
            },
            'bg-slate-50 dark:bg-slate-800',
          )}
        </tbody>
      </table>
    </div>
  );
}
