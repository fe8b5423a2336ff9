// The S-curve view: cumulative planned and actual progress on a canvas, with the optional
// envelope band between the earliest and the latest possible plan and what it warns about.

import { useEffect, useMemo, useRef, useState } from 'react';
import type { Dependency, Holiday, Project, Task } from '../data/types';
import { workRulesOf } from '../schedule/basisReport';
import { todayIso } from '../schedule/isoDays';
import { computeProgressEnvelope, countDaysBelowLate } from '../schedule/progressEnvelope';
import { ACTUAL_COLOR, BAND_EDGE_COLOR, BAND_FILL_COLOR, PLANNED_COLOR, drawSCurve } from './drawSCurve';
import { readEnvelopeToggle, writeEnvelopeToggle } from './envelopeToggle';
import { envelopeNote, envelopeWarnings, sCurveSeries, todayFigures } from './sCurveSeries';
import { UndatedState } from './UndatedState';
import { useElementSize, usePrefersDark } from './viewHooks';
import { undatedEmptyText, undatedNote, weightBasis, weightBasisText } from './weightBasis';

export interface SCurveViewProps {
  project: Project;
  tasks: readonly Task[];
  holidays: readonly Holiday[];
  dependencies: readonly Dependency[];
}

const TOGGLE_TIP = '最早（全作業をできるだけ早く）と最遅（竣工にぎりぎり間に合う）の累計で囲む帯を重ねます';

export function SCurveView({ project, tasks, holidays, dependencies }: SCurveViewProps) {
  const [bandOn, setBandOn] = useState(() => readEnvelopeToggle());
  const dark = usePrefersDark();
  const [bodyRef, size] = useElementSize();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const today = todayIso();

  const envelope = useMemo(
    () =>
      bandOn
        ? computeProgressEnvelope({ project, tasks, dependencies, rules: workRulesOf(project, holidays), todayISO: today })
        : null,
    [bandOn, project, tasks, dependencies, holidays, today],
  );
  const result = envelope?.ok ? envelope.result : null;
  const series = useMemo(() => sCurveSeries(project, tasks, result, today), [project, tasks, result, today]);
  const warnings = useMemo(
    () => (envelope ? envelopeWarnings(envelope, result ? countDaysBelowLate(result, today) : 0) : []),
    [envelope, result, today],
  );
  const basis = useMemo(() => weightBasis(tasks), [tasks]);
  const note = undatedNote(basis);
  const showChart = series.total > 0 && basis.dated > 0;

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas || size.w === 0 || size.h === 0) return;
    drawSCurve(canvas, size.w, size.h, series, dark, today);
  }, [size, series, dark, today, showChart]);

  const toggle = () => {
    const next = !bandOn;
    setBandOn(next);
    writeEnvelopeToggle(next);
  };
  const figures = todayFigures(series);

  return (
    <div className="flex h-full min-h-0 flex-col bg-white text-slate-800 dark:bg-slate-900 dark:text-slate-100">
      <div className="border-b border-slate-200 px-4 py-2 dark:border-slate-700">
        <h2 className="text-base font-bold">S字曲線（累計進捗）</h2>
        <p className="text-xs text-slate-500 dark:text-slate-400">
          計画：予定の日程どおりに進んだときの累計 ／ 実績：各作業の進捗と実際の日付から出します。 ／ 按分基準:
          {weightBasisText(basis)}
          {note && <span className="ml-1 text-amber-600 dark:text-amber-400">{note}</span>}
        </p>
      </div>
      {basis.dated > 0 && (
        <div className="flex flex-wrap items-start gap-3 border-b border-slate-200 px-4 py-2 dark:border-slate-700">
          <button
            type="button"
            aria-pressed={bandOn}
            title={TOGGLE_TIP}
            onClick={toggle}
            className={
              'shrink-0 rounded border px-3 py-1 text-xs font-medium ' +
              (bandOn
                ? 'border-amber-500 bg-amber-100 text-amber-900 dark:bg-amber-900 dark:text-amber-100'
                : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200')
            }
          >
            🍌 出来高の帯（バナナ曲線）{bandOn && '：表示中'}
          </button>
          {bandOn && warnings.length > 0 && (
            <ul className="min-w-0 flex-1 space-y-0.5 text-xs">
              {warnings.map((w) => (
                <li
                  key={w.text}
                  className={w.tone === 'bad' ? 'text-red-600 dark:text-red-400' : 'text-amber-600 dark:text-amber-400'}
                >
                  {'⚠ ' + w.text}
                </li>
              ))}
            </ul>
          )}
          {bandOn && warnings.length === 0 && result && (
            <p className="min-w-0 flex-1 text-xs text-slate-600 dark:text-slate-300">{envelopeNote(result)}</p>
          )}
        </div>
      )}
      {series.total === 0 ? (
        <p className="flex flex-1 items-center justify-center text-sm text-slate-500 dark:text-slate-400">タスクがありません。</p>
      ) : basis.dated === 0 ? (
        <UndatedState text={undatedEmptyText('出来高・S字曲線', basis.undated)} />
      ) : (
        <>
          <div ref={bodyRef} className="relative min-h-0 flex-1">
            <canvas ref={canvasRef} data-scurve="chart" className="absolute inset-0" />
          </div>
          <div className="flex flex-wrap items-center justify-between gap-2 border-t border-slate-200 px-4 py-2 text-xs dark:border-slate-700">
            <div className="flex flex-wrap items-center gap-4">
              <LegendLine color={PLANNED_COLOR} label="計画累計" />
              <LegendLine color={ACTUAL_COLOR} label="実績累計" />
              {result && (
                <span className="flex items-center gap-1.5">
                  <span
                    className="inline-block h-2.5 w-5 border-y border-dashed"
                    style={{ borderColor: BAND_EDGE_COLOR, background: BAND_FILL_COLOR }}
                  />
                  出来高の帯（上＝最早・下＝最遅）
                </span>
              )}
            </div>
            <div className="flex gap-4 tabular-nums">
              <Figure label="計画 (本日時点)" value={figures.planned} />
              <Figure label="実績 (本日時点)" value={figures.actual} />
              <Figure label="差分" value={figures.diff} className={figures.behind ? 'text-red-600 dark:text-red-400' : ''} />
            </div>
          </div>
        </>
      )}
    </div>
  );
}

function LegendLine({ color, label }: { color: string; label: string }) {
  return (
    <span className="flex items-center gap-1.5">
      <span className="inline-block h-0.5 w-5 rounded" style={{ background: color }} />
      {label}
    </span>
  );
}

function Figure({ label, value, className = '' }: { label: string; value: string; className?: string }) {
  return (
    <span>
      <span className="text-slate-500 dark:text-slate-400">{label}</span>:
      <span className={'ml-1 font-bold ' + className} data-figure={label}>
        {value}
      </span>
    </span>
  );
}
