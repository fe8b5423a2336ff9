// Pieces the master-data pages share: the way back, segmented choices, empty and count texts.
import type { ReactNode } from 'react';
import { Link } from 'react-router';

export function BackToDashboard() {
  return (
    <Link to="/" className="text-sm text-slate-500 hover:text-[var(--navy)] hover:underline dark:text-slate-400">
      ← ダッシュボードへ戻る
    </Link>
  );
}

export interface SegmentOption<T extends string> {
  value: T;
  label: string;
}

export function SegmentedChoice<T extends string>({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: readonly SegmentOption<T>[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div role="group" aria-label={label} className="inline-flex overflow-hidden rounded-md border border-slate-300 dark:border-slate-600">
      {options.map((option) => {
        const chosen = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={chosen}
            onClick={() => onChange(option.value)}
            className={`px-3 py-1 text-sm ${
              chosen
                ? 'bg-[var(--navy)] text-white'
                : 'bg-white text-slate-600 hover:bg-slate-100 dark:bg-slate-800 dark:text-slate-300 dark:hover:bg-slate-700'
            }`}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

export function EmptyText({ children }: { children: ReactNode }) {
  return <p className="py-8 text-center text-slate-500 dark:text-slate-400">{children}</p>;
}

export function CountText({ count }: { count: number }) {
  return <span className="ml-auto text-sm text-slate-500 tabular-nums dark:text-slate-400">{count} 件</span>;
}

