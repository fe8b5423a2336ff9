// The page's side of the one IPC wire protocol: POST /__ipc/<command> on the page's own origin.
// Success answers the JSON result (or raw bytes for file contents); failure answers one plain
// string and its kind in a header, with which the returned promise rejects as a HostError.
import { errorMessage } from './errorMessage';
import { HostError, hostErrorKind } from './hostError';

const TOKEN_KEY = 'plinvoro.ipcToken';
const TOKEN_HEADER = 'X-Plinvoro-Token';
const ERROR_KIND_HEADER = 'X-Plinvoro-Error-Kind';

let pageToken: string | null | undefined;

/**
 * Token of the loopback transport: taken from the address (and kept in the session's storage,
 * for a reload of an address without it) or from that storage, once per page.
 */
function ipcToken(): string | null {
  if (typeof window === 'undefined') return null;
  if (pageToken !== undefined) return pageToken;
  pageToken = new URLSearchParams(window.location.search).get('token');
  try {
    if (pageToken) sessionStorage.setItem(TOKEN_KEY, pageToken);
    else pageToken = sessionStorage.getItem(TOKEN_KEY);
  } catch {
    // storage may be unavailable; the address still holds the token
  }
  return pageToken;
}

export interface InvokeOptions {
  /** Raw request body (file contents); `args` then travel in headers set by the caller. */
  body?: Uint8Array | ArrayBuffer;
  headers?: Record<string, string>;
  /** Answer read as bytes instead of JSON. */
  binary?: boolean;
  /** Base URL of the host; defaults to the page's own origin. Tests on Node pass the serve address. */
  baseUrl?: string;
  token?: string;
}

let defaultBase: { baseUrl: string; token: string | null } | null = null;

/** Points every later call at a host outside the page (tests and tools running on Node). */
export function configureIpc(baseUrl: string, token: string | null): void {
  defaultBase = { baseUrl: baseUrl.replace(/\/$/, ''), token };
}

function endpoint(command: string, baseUrl?: string): string {
  const base = baseUrl ?? defaultBase?.baseUrl ?? '';
  return `${base}/__ipc/${encodeURIComponent(command)}`;
}

export async function invokeRaw(command: string, args: unknown, options: InvokeOptions = {}): Promise<Response> {
  const headers: Record<string, string> = { ...(options.headers ?? {}) };
  const token = options.token ?? defaultBase?.token ?? ipcToken();
  if (token) headers[TOKEN_HEADER] = token;
  let body: BodyInit;
  if (options.body !== undefined) {
    headers['Content-Type'] = 'application/octet-stream';
    body = options.body instanceof Uint8Array ? (options.body as Uint8Array<ArrayBuffer>) : options.body;
  } else {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(args ?? {});
  }
  let response: Response;
  try {
    response = await fetch(endpoint(command, options.baseUrl), { method: 'POST', headers, body });
  } catch (e) {
    throw new HostError(`IPC transport failed: ${errorMessage(e)}`);
  }
  if (!response.ok) {
    // The host's text unchanged as the message, and the kind it names.
    throw new HostError(await response.text(), hostErrorKind(response.headers.get(ERROR_KIND_HEADER)));
  }
  return response;
}

/** Rejects with a HostError that holds the host's text and the failure's kind. */
export async function invoke<T>(command: string, args: unknown = {}, options: InvokeOptions = {}): Promise<T> {
  const response = await invokeRaw(command, args, options);
  if (options.binary) return new Uint8Array(await response.arrayBuffer()) as T;
  const text = await response.text();
  return (text === '' ? null : JSON.parse(text)) as T;
}
