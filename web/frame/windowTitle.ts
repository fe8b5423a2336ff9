// Puts the application version after the product name in the window title.
import { setWindowTitle, windowTitle } from '../host/window';

const PRODUCT = 'Plinvoro';
// The product name, with the version of an earlier pass if there is one.
const LEADING_PRODUCT = /^Plinvoro(?: v\S+)?/;

/**
 * "Plinvoro - 建設工程表" becomes "Plinvoro v<version> - 建設工程表". Idempotent: a title that
 * already carries a version (after a reload) gets the current one instead of a second one.
 */
export function versionedTitle(title: string, version: string): string {
  if (!title.startsWith(PRODUCT)) return title;
  return title.replace(LEADING_PRODUCT, `${PRODUCT} v${version}`);
}

/** Failures of reading or setting the title are ignored: the title is a courtesy. */
export async function showVersionInWindowTitle(version: string): Promise<void> {
  try {
    const title = await windowTitle();
    const next = versionedTitle(title, version);
    if (next !== title) await setWindowTitle(next);
  } catch {
    // the window keeps its title
  }
}
