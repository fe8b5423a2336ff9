// The text of a failure as users and logs see it: an Error's message (a host call's is the host's
// text), or the text of any other thrown value.

/** Message of an Error, or the text of any other thrown value (even one that cannot be printed). */
export function errorMessage(value: unknown): string {
  if (value instanceof Error) return value.message;
  try {
    return String(value);
  } catch {
    return '(表示できない値)';
  }
}
