// The in-page dialog of the editing screens. The owner decides whether to close: Escape, the
// backdrop and ✕ only ask it to. While the dialog writes (busy) none of them asks, so a running
// save is never cut off and its failure stays in view. Opening moves the focus into the dialog,
// so keys no longer reach what opened it, and closing gives it back.
import { useEffect, useId, useLayoutEffect, useRef, type ReactNode } from 'react';
import { isImeComposing } from './ime';

export type ModalSize = 'sm' | 'md' | 'lg';

const WIDTH: Record<ModalSize, string> = {
  sm: 'max-w-[448px]',
  md: 'max-w-[576px]',
  lg: 'max-w-[768px]',
};

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  title: string;
  children?: ReactNode;
  footer?: ReactNode;
  size?: ModalSize;
  /** The dialog is writing: closing is refused until it ends. */
  busy?: boolean;
  /** A failure shown above the scrolling body, so it is never scrolled out of view. */
  error?: string | null;
}

export function Modal({ open, onClose, title, children, footer, size = 'md', busy = false, error }: ModalProps) {
  const titleId = useId();
  const pressStartedOnBackdrop = useRef(false);
  const panel = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    if (!open) return;
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const dialog = panel.current;
    // A field the dialog focuses itself (autoFocus) keeps the focus.
    if (dialog && !dialog.contains(document.activeElement)) dialog.focus({ preventScroll: true });
    return () => {
      const now = document.activeElement;
      // Back to the opener only when the focus was left in the dialog or lost with it.
      const lost = now === null || now === document.body || !now.isConnected || (dialog?.contains(now) ?? false);
      if (lost && opener?.isConnected) opener.focus({ preventScroll: true });
    };
  }, [open]);

  useEffect(() => {
    if (!open || busy) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !isImeComposing(event)) onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, busy, onClose]);

  if (!open) return null;

  const requestClose = () => {
    if (!busy) onClose();
  };

  return (
    <div
      className="no-print fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4"
      onMouseDown={(event) => {
        pressStartedOnBackdrop.current = event.target === event.currentTarget;
      }}
      onClick={(event) => {
        // A drag that starts in the panel (selecting text) and ends outside does not close.
        if (event.target === event.currentTarget && pressStartedOnBackdrop.current) requestClose();
      }}
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        tabIndex={-1}
        aria-labelledby={titleId}
        aria-busy={busy || undefined}
        className={`flex max-h-[90vh] w-full ${WIDTH[size]} flex-col overflow-hidden outline-none rounded-lg border border-slate-200 bg-white shadow-xl dark:border-slate-700 dark:bg-slate-800`}
      >
        <div className="flex shrink-0 items-center justify-between border-b border-slate-200 px-5 py-3 dark:border-slate-700">
          <h2 id={titleId} className="font-bold">
            {title}
          </h2>
          <button
            type="button"
            aria-label="閉じる"
            disabled={busy}
            onClick={requestClose}
            className="rounded px-2 text-slate-500 hover:bg-slate-100 disabled:opacity-40 dark:hover:bg-slate-700"
          >
            ✕
          </button>
        </div>
        {error ? (
          <div
            role="alert"
            className="mx-5 mt-4 shrink-0 rounded border border-red-300 bg-red-50 p-3 text-sm whitespace-pre-wrap [overflow-wrap:anywhere] text-red-700 dark:border-red-800 dark:bg-red-950 dark:text-red-200"
          >
            {error}
          </div>
        ) : null}
        <div className="min-h-0 flex-1 overflow-y-auto p-5">{children}</div>
        {footer ? (
          <div className="flex shrink-0 justify-end gap-2 border-t border-slate-200 bg-slate-50 px-5 py-3 dark:border-slate-700 dark:bg-slate-900">
            {footer}
          </div>
        ) : null}
      </div>
    </div>
  );
}
