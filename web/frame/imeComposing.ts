// While an input method composes, Enter confirms the conversion and Escape cancels it: neither
// may act on the form. Some engines report the composing key only as key code 229.
import type { KeyboardEvent as ReactKeyboardEvent } from 'react';

export function isImeComposing(event: KeyboardEvent | ReactKeyboardEvent): boolean {
  const native = 'nativeEvent' in event ? event.nativeEvent : event;
  return native.isComposing || native.keyCode === 229;
}
