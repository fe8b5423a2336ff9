// Native file dialogs and message boxes of the host ("plugin:dialog|…"). A picked path becomes
// readable (open) or writable (save) for the rest of the run.
import { invoke } from './invoke';

export interface DialogFilter {
  name: string;
  /** Extensions without the dot, e.g. ["xlsx"]. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export type MessageKind = 'info' | 'warning' | 'error';

/** Buttons of a message box; absent means one OK button answering "Ok". */
export type MessageButtons =
  | 'YesNo'
  | { OkCustom: string }
  | { OkCancelCustom: [ok: string, cancel: string] }
  | { YesNoCancelCustom: [yes: string, no: string, cancel: string] };

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  buttons?: MessageButtons;
}

export interface AskOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

/** A path, a list of paths with `multiple`, or null when cancelled. */
export function dialogOpen(options: OpenDialogOptions & { multiple: true }): Promise<string[] | null>;
export function dialogOpen(options?: OpenDialogOptions): Promise<string | null>;
export function dialogOpen(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>('plugin:dialog|open', { options });
}

/** The chosen path (given the filter's extension when typed without one), or null. */
export function dialogSave(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('plugin:dialog|save', { options });
}

/** The label of the button that closed the box ("Ok", "Yes", "No" or a custom label). */
export function dialogMessage(message: string, options: MessageOptions = {}): Promise<string> {
  return invoke<string>('plugin:dialog|message', {
    message,
    title: options.title,
    kind: options.kind,
    buttons: options.buttons,
  });
}

/**
 * A question: Yes/No without labels, else an OK button (default "Yes") and a cancel button
 * (default "No"). True exactly when the OK button closed the box.
 */
export async function dialogAsk(message: string, options: AskOptions = {}): Promise<boolean> {
  const custom = options.okLabel !== undefined || options.cancelLabel !== undefined;
  const okLabel = options.okLabel ?? 'Yes';
  const buttons: MessageButtons = custom
    ? { OkCancelCustom: [okLabel, options.cancelLabel ?? 'No'] }
    : 'YesNo';
  const answer = await dialogMessage(message, { title: options.title, kind: options.kind, buttons });
  return answer === okLabel;
}
