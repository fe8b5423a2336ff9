// Japanese input: Enter and Escape must not act while the input method is still composing.

/** True while the input method composes: `isComposing`, or the keyCode 229 some engines send. */
export function isImeComposing(event: Pick<KeyboardEvent, 'isComposing' | 'keyCode'>): boolean {
  return event.isComposing || event.keyCode === 229;
}
