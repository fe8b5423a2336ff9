// A dialog's form starts afresh when what it edits changes (it opens, or another row arrives).
// The reset runs during the render that sees the new key, not in an effect, so the first frame
// already shows the fresh values and nothing typed is kept over from the previous row.
import { useState } from 'react';

/**
 * Calls `reset` in the render where `key` differs (Object.is) from the key of the previous
 * reset; the first render counts as a change. `reset` may only set this component's state.
 */
export function useResetOnKey(key: unknown, reset: () => void): void {
  const [seen, setSeen] = useState<{ key: unknown } | null>(null);
  if (seen === null || !Object.is(seen.key, key)) {
    setSeen({ key });
    reset();
  }
}
