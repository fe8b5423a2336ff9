// The title of the page's own window "main" ("plugin:window|…").
import { invoke } from './invoke';

const WINDOW_LABEL = 'main';

export function windowTitle(): Promise<string> {
  return invoke<string>('plugin:window|title', { label: WINDOW_LABEL });
}

export async function setWindowTitle(value: string): Promise<void> {
  await invoke<null>('plugin:window|set_title', { label: WINDOW_LABEL, value });
}
