// Forwards the page's own warnings, errors and uncaught failures into the host's log file, and
// reads the newest log lines back for the support report. Nothing here ever throws: the log is
// a help for support, never a reason for the page to fail.
import { appendSupportLog, supportLogTail, type LogLevel, type SupportLogTail } from '../host/supportLog';
import { redactPaths } from './redactPaths';

/** Stack lines kept for an error forwarded to the log. */
export const LOG_STACK_LINES = 6;
/** Lines kept of a forwarded text. */
const LOG_TEXT_LINES = 7;

/**
 * The page is served only by our host: the window's custom scheme or the loopback transport.
 * Anywhere else (a test page, a development server) there is no host log to write to.
 */
export function isInsideHost(): boolean {
  try {
    if (typeof window === 'undefined') return false;
    const { protocol, hostname } = window.location;
    return protocol === 'plinvoro:' || (protocol === 'http:' && hostname === '127.0.0.1');
  } catch {
    return false;
  }
}

/** Sends one record to the host's log without waiting; a failure is ignored. */
export function forwardLog(level: LogLevel, message: string): void {
  if (!isInsideHost()) return;
  try {
    appendSupportLog(level, redactPaths(message)).catch(() => undefined);
  } catch {
    // forwarding is best effort
  }
}

/** Newest lines of the host's log, or null outside the host or when the host cannot answer. */
export async function readLogTail(maxLines = 40): Promise<SupportLogTail | null> {
  if (!isInsideHost()) return null;
  try {
    const tail = await supportLogTail(maxLines);
    if (!tail || typeof tail.path !== 'string' || !Array.isArray(tail.lines)) return null;
    return { path: tail.path, lines: tail.lines.filter((line): line is string => typeof line === 'string') };
  } catch {
    return null;
  }
}

function omissionLine(dropped: number): string {
  return `…（残り ${dropped} 行は省略）`;
}

/** Keeps a text whole up to n lines; longer texts keep their first n lines and an omission line. */
export function limitTextLines(text: string, n: number): string {
  const lines = text.split(/\r?\n/);
  if (lines.length <= n) return text;
  return [...lines.slice(0, n), `  ${omissionLine(lines.length - n)}`].join('\n');
}

/** "Name: message" and the first stack frames (V8 "at …" and WebKit "fn@url" forms). */
export function describeErrorForLog(error: Error): string {
  const head = `${error.name}: ${error.message}`;
  const frames = String(error.stack ?? '')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line.startsWith('at ') || line.includes('@'))
    .slice(0, LOG_STACK_LINES);
  return [head, ...frames.map((frame) => `  ${frame}`)].join('\n');
}

function describeLogValue(value: unknown): string {
  if (value instanceof Error) return describeErrorForLog(value);
  if (value === null) return 'null';
  if (value === undefined) return 'undefined';
  if (typeof value === 'string') return limitTextLines(value, LOG_TEXT_LINES);
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return String(value);
  // Objects may hold project data; the log gets only a placeholder.
  return '(オブジェクト)';
}

/** The text of a console call's arguments as it goes to the log, with file paths removed. */
export function describeLogArgs(values: readonly unknown[]): string {
  return values.map((value) => redactPaths(describeLogValue(value))).join(' ');
}

let installed = false;

/** Effective once per page load and only inside the host. */
export function installLogForwarding(): void {
  if (installed || !isInsideHost()) return;
  installed = true;

  window.addEventListener('error', (event: ErrorEvent) => {
    forwardLog('error', '未処理の例外: ' + describeLogArgs([event.error ?? event.message]));
  });
  window.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    forwardLog('error', '未処理の Promise の失敗: ' + describeLogArgs([event.reason]));
  });

  for (const level of ['warn', 'error'] as const) {
    const original = console[level].bind(console);
    console[level] = (...args: unknown[]) => {
      original(...args);
      forwardLog(level, describeLogArgs(args));
    };
  }

  forwardLog('info', '画面を起動');
}
