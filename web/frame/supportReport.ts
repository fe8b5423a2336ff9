// The support report: version, screen, environment, the error and recent log lines as one text
// that a user pastes into an e-mail. It carries no project data and no file paths.
import { errorMessage } from '../host/errorMessage';
import { redactPaths } from './redactPaths';

export interface SupportReportInput {
  version: string;
  route: string;
  userAgent: string;
  /** Present (even as null) means a report about an error. */
  error?: unknown;
  componentStack?: string;
  logTail?: string[];
  now?: Date;
}

export const REPORT_STACK_LINES = 15;
export const REPORT_COMPONENT_LINES = 12;

export interface ErrorParts {
  name: string;
  message: string;
  stack: string;
}

/** Name, message and stack of an error object; type name and text of any other thrown value. */
export function errorParts(value: unknown): ErrorParts {
  if (value instanceof Error) {
    return { name: value.name, message: value.message, stack: typeof value.stack === 'string' ? value.stack : '' };
  }
  return { name: typeof value, message: errorMessage(value), stack: '' };
}

/** Non-blank lines, trailing space removed, at most n of them plus an omission line. */
export function limitLines(text: string, n: number): string {
  const lines = text
    .split(/\r?\n/)
    .map((line) => line.trimEnd())
    .filter((line) => line.trim() !== '');
  if (lines.length <= n) return lines.join('\n');
  return [...lines.slice(0, n), `…（残り ${lines.length - n} 行は省略）`].join('\n');
}

const two = (n: number) => String(n).padStart(2, '0');

/** Local time as YYYY-MM-DD HH:MM:SS. */
export function formatReportTime(date: Date): string {
  return (
    `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ` +
    `${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`
  );
}

export function buildSupportReport(input: SupportReportInput): string {
  const hasError = 'error' in input;
  const lines = [
    '【Plinvoro サポート用の情報】',
    `版数: ${input.version}`,
    `${hasError ? '発生日時' : '作成日時'}: ${formatReportTime(input.now ?? new Date())}`,
    `画面: ${input.route || '(不明)'}`,
    `環境: ${input.userAgent || '(不明)'}`,
  ];
  if (hasError) {
    const { name, message, stack } = errorParts(input.error);
    lines.push('', `エラー: ${name}: ${message}`);
    const stackText = limitLines(stack, REPORT_STACK_LINES);
    if (stackText !== '') lines.push('', '[スタック]', stackText);
    if (input.componentStack) {
      lines.push('', '[画面の部品]', limitLines(input.componentStack, REPORT_COMPONENT_LINES));
    }
  }
  const tail = input.logTail ?? [];
  if (tail.length > 0) {
    lines.push('', `[最近のログ（${tail.length} 行）]`, ...tail.map((line) => line.trimEnd()));
  }
  return redactPaths(lines.join('\n'));
}
