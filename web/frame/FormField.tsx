// The form kit of every screen and dialog: the labelled field, the one input style and the
// footer buttons. Widths are left to the caller, so a field can be full width or narrow.
import type { ReactNode } from 'react';

const INPUT_LOOK =
  'rounded-[6px] border border-[rgb(203_213_225)] bg-white text-[rgb(30_41_59)] outline-none ' +
  'focus:border-[#042C53] focus:ring-[3px] focus:ring-[rgba(4,44,83,0.15)] disabled:opacity-60 ' +
  'dark:border-[rgb(71_85_105)] dark:bg-[rgb(30_41_59)] dark:text-[rgb(226_232_240)]';

/** Inputs, selects and text areas of every form. */
export const inputClass = `${INPUT_LOOK} px-[9px] py-[7px] text-[13px]`;

/** The same field a little larger, for the new-project wizard's steps. */
export const largeInputClass = `${INPUT_LOOK} px-[10px] py-[8px] text-[14px]`;

/**
 * How every disabled button looks. A faded navy, gold or red button vanishes on the dark
 * background, so a disabled one turns grey with an outline and readable text in both schemes.
 * The button needs a border (a transparent one while enabled) for the outline to show.
 */
export const disabledButtonLook =
  'disabled:cursor-not-allowed disabled:border-slate-400 disabled:bg-slate-200 disabled:text-slate-500 ' +
  'dark:disabled:border-slate-500 dark:disabled:bg-slate-800 dark:disabled:text-slate-400';

export const primaryButtonClass =
  `rounded border border-transparent bg-[var(--navy)] px-4 py-2 text-sm font-bold text-white enabled:hover:opacity-90 ${disabledButtonLook}`;

export const dangerButtonClass =
  `rounded border border-transparent bg-[#DC2626] px-4 py-2 text-sm font-bold text-white enabled:hover:opacity-90 ${disabledButtonLook}`;

export const secondaryButtonClass =
  'rounded border border-slate-300 bg-white px-4 py-2 text-sm text-slate-700 enabled:hover:bg-slate-100 ' +
  `dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200 dark:enabled:hover:bg-slate-700 ${disabledButtonLook}`;

export interface FormFieldProps {
  label: ReactNode;
  required?: boolean;
  children: ReactNode;
  className?: string;
}

/** A label over its control; the label element wraps both so a click focuses the control. */
export function FormField({ label, required = false, children, className = '' }: FormFieldProps) {
  return (
    <label className={`flex flex-col gap-1 ${className}`}>
      <span className="text-xs font-medium text-slate-600 dark:text-slate-300">
        {label}
        {required ? <span className="ml-0.5 text-red-600">*</span> : null}
      </span>
      {children}
    </label>
  );
}

export interface DialogFooterProps {
  onCancel: () => void;
  onPrimary: () => void;
  primaryLabel: ReactNode;
  /** What the primary button reads while the dialog writes. */
  busyLabel: string;
  busy: boolean;
  primaryDisabled?: boolean;
  primaryTitle?: string;
  primaryClassName?: string;
  cancelLabel?: string;
  /** Controls at the left edge of the footer (a delete button, a note). */
  leading?: ReactNode;
}

/** Cancel and primary buttons of a dialog; both are disabled while it writes. */
export function DialogFooter({
  onCancel,
  onPrimary,
  primaryLabel,
  busyLabel,
  busy,
  primaryDisabled = false,
  primaryTitle,
  primaryClassName = primaryButtonClass,
  cancelLabel = 'キャンセル',
  leading,
}: DialogFooterProps) {
  return (
    <>
      {leading !== undefined ? <div className="mr-auto flex items-center gap-2">{leading}</div> : null}
      <button type="button" className={secondaryButtonClass} disabled={busy} onClick={onCancel}>
        {cancelLabel}
      </button>
      <button
        type="button"
        className={primaryClassName}
        disabled={busy || primaryDisabled}
        title={primaryTitle}
        onClick={onPrimary}
      >
        {busy ? busyLabel : primaryLabel}
      </button>
    </>
  );
}
