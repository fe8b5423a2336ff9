// Japanese input: Enter and Escape must not act while the input method is still composing
// (Enter confirms the conversion, Escape cancels it).

type ComposingFields = Pick<KeyboardEvent, 'isComposing' | 'keyCode'>;

/** True while the input method composes: `isComposing`, or the keyCode 229 some engines send. */
export function isImeComposing(event: ComposingFields | { nativeEvent: ComposingFields }): boolean {
  const native = 'nativeEvent' in event ? event.nativeEvent : event;
  return native.isComposing || native.keyCode === 229;
}
