// The title of the page's own window "main" ("plugin:window|…").
import { invoke } from './invoke';

const WINDOW_LABEL = 'main';

export function windowTitle(): Promise<string> {
  return invoke<string>('plugin:window|title', { label: WINDOW_LABEL });
}

export async function setWindowTitle(value: string): Promise<void> {
  await invoke<null>('plugin:window|set_title', { label: WINDOW_LABEL, value });
}

/**
 * Prints the page through the window's print dialog on a landscape sheet of the paper, with the
 * print margins; answers once the dialog has closed. Only in the application window.
 */
export async function printPage(paper: 'A3' | 'A4'): Promise<void> {
  await invoke<null>('plugin:window|print', { label: WINDOW_LABEL, paper });
}
