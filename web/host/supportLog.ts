// The host's own two log commands: append a record of the page, read the newest lines back.
import { invoke } from './invoke';

export type LogLevel = 'error' | 'warn' | 'info';

/** Answer of `support_log_tail`. */
export interface SupportLogTail {
  path: string;
  lines: string[];
}

export function appendSupportLog(level: LogLevel, message: string): Promise<void> {
  return invoke<null>('support_log', { level, message }).then(() => undefined);
}

export function supportLogTail(maxLines: number): Promise<SupportLogTail> {
  return invoke<SupportLogTail>('support_log_tail', { maxLines });
}
