// A failed host call: the host's text unchanged as the message, and its kind for callers to test.

/** What the host says a failure is; `other` when it names no kind. */
export type HostErrorKind = 'not-found' | 'exists' | 'refused' | 'too-large' | 'other';

const KINDS: readonly HostErrorKind[] = ['not-found', 'exists', 'refused', 'too-large'];

export class HostError extends Error {
  readonly kind: HostErrorKind;

  constructor(message: string, kind: HostErrorKind = 'other') {
    super(message);
    this.name = 'HostError';
    this.kind = kind;
  }
}

/** The kind named by the host's answer header; `other` for none or one this page does not know. */
export function hostErrorKind(header: string | null): HostErrorKind {
  return KINDS.find((kind) => kind === header) ?? 'other';
}

/** Whether `error` is a host failure of that kind. */
export function isHostError(error: unknown, kind: HostErrorKind): boolean {
  return error instanceof HostError && error.kind === kind;
}
