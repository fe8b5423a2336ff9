// Small display pieces shared by the schedule-basis screen and its tabs.

import type { ReactNode } from 'react';
import { shiftTextOf } from './basisFormat';

export function TabButton({ active, onClick, children }: { active: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={`border-b-2 px-3 py-2 text-sm font-medium ${active ? 'text-gray-900 dark:text-slate-100' : 'border-transparent text-gray-500'}`}
      style={active ? { borderBottomColor: 'var(--gold)' } : undefined}
    >
      {children}
    </button>
  );
}

export function Panel({ title, right, children }: { title: ReactNode; right?: ReactNode; children: ReactNode }) {
  return (
    <section className="rounded-lg border border-gray-200 bg-white shadow-sm dark:border-slate-700 dark:bg-slate-800">
      <div className="flex items-center justify-between gap-2 border-b border-gray-100 dark:border-slate-700 px-3 py-2">
        <h3 className="text-sm font-bold">{title}</h3>
        {right != null && <div className="text-xs">{right}</div>}
      </div>
      <div className="space-y-2 p-3 text-sm">{children}</div>
    </section>
  );
}

export type CalloutKind = 'bad' | 'warn' | 'info';

const CALLOUT_CLASS: Record<string, string> = {
  bad: 'border-red-300 bg-red-50 text-red-800',
  warn: 'border-amber-300 bg-amber-50 text-amber-900',
};

export function Callout({ kind, children }: { kind: CalloutKind | string; children: ReactNode }) {
  const cls = CALLOUT_CLASS[kind] ?? 'border-sky-300 bg-sky-50 text-sky-900';
  return (
    <div role="note" className={`rounded border px-2 py-1 text-xs ${cls}`}>
      {children}
    </div>
  );
}

export function InfoRow({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <div className="flex gap-2">
      <div className="w-40 shrink-0 text-gray-500">{label}</div>
      <div className="tabular-nums">{children}</div>
    </div>
  );
}

export function MoreLink({ onClick }: { onClick: () => void }) {
  return (
    <button type="button" className="text-xs text-sky-700 hover:underline" onClick={onClick}>
      詳しく →
    </button>
  );
}

const SHIFT_CLASS = { none: 'text-gray-400', late: 'font-bold text-red-600', early: 'font-bold text-green-700', same: '' };

export function ShiftText({ n }: { n: number | null | undefined }) {
  const { text, tone } = shiftTextOf(n);
  return <span className={SHIFT_CLASS[tone]}>{text}</span>;
}
