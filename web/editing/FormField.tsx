// The labelled field and the one input style shared by the editing dialogs.
import type { ReactNode } from 'react';

/** Inputs, selects and text areas of every editing form. */
export const fieldInputClass =
  'w-full rounded-[6px] border border-[rgb(203_213_225)] bg-white px-[9px] py-[7px] text-[13px] text-[rgb(30_41_59)] ' +
  'outline-none focus:border-[#042C53] focus:ring-[3px] focus:ring-[rgba(4,44,83,0.15)] ' +
  'disabled:opacity-60 dark:border-[rgb(71_85_105)] dark:bg-[rgb(30_41_59)] dark:text-[rgb(226_232_240)]';

export const primaryButtonClass =
  'rounded bg-[var(--navy)] px-4 py-2 text-sm font-bold text-white hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';

export const secondaryButtonClass =
  'rounded border border-slate-300 bg-white px-4 py-2 text-sm text-slate-700 hover:bg-slate-100 disabled:cursor-not-allowed ' +
  'disabled:opacity-50 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700';

export interface FormFieldProps {
  label: ReactNode;
  required?: boolean;
  children: ReactNode;
  className?: string;
}

/** A label over its control; the label element wraps both so a click focuses the control. */
export function FormField({ label, required = false, children, className = '' }: FormFieldProps) {
  return (
    <label className={`block ${className}`}>
      <span className="mb-1 block text-xs font-medium text-slate-600 dark:text-slate-300">
        {label}
        {required ? <span className="ml-0.5 text-red-600">*</span> : null}
      </span>
      {children}
    </label>
  );
}
