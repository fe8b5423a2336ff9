// Questions and notices in the host's native message boxes.
import { dialogAsk, dialogMessage, type MessageKind } from '../host/dialog';

export interface ConfirmOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

export interface NotifyOptions {
  title?: string;
  kind?: MessageKind;
}

/**
 * True only when the user chose the OK (or "Yes") button. A question that cannot be asked
 * counts as "No": it guards destructive steps, and a failure must never read as consent.
 */
export async function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  try {
    return await dialogAsk(message, {
      title: options.title ?? '確認',
      kind: options.kind ?? 'warning',
      okLabel: options.okLabel,
      cancelLabel: options.cancelLabel,
    });
  } catch {
    return false;
  }
}

/** Shows a notice and resolves when it is closed; falls back to the page's own alert box. */
export async function notify(message: string, options: NotifyOptions = {}): Promise<void> {
  try {
    await dialogMessage(message, { title: options.title ?? 'お知らせ', kind: options.kind ?? 'info' });
  } catch {
    try {
      if (typeof window !== 'undefined') window.alert(message);
    } catch {
      // no box can be shown at all
    }
  }
}
