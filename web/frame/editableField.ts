// Where the browser's own editing keys belong: text fields, select boxes and editable content.
// Page-wide shortcuts (undo, the chart's Escape) stand back while one of these has the focus.

/** True for an input, textarea, select or contentEditable element. */
export function isEditableField(element: Element | null): boolean {
  if (!element) return false;
  const tag = element.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || (element as HTMLElement).isContentEditable === true;
}
