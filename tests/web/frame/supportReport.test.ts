import { describe, expect, it } from 'vitest';
import { buildSupportReport, errorParts, limitLines } from '../../../web/frame/supportReport';
import { APP_VERSION } from '../../../web/host/app';

// 2026-12-16 09:41:07 in Tokyo (the tests run with TZ=Asia/Tokyo).
const now = new Date('2026-12-16T00:41:07Z');
const base = { version: APP_VERSION, route: '#/project/p1', userAgent: 'Mozilla/5.0 Test', now };

describe('buildSupportReport', () => {
  it('lays out a report without an error: creation time, no error section', () => {
    expect(buildSupportReport(base)).toBe(
      [
        '【Plinvoro サポート用の情報】',
        `版数: ${APP_VERSION}`,
        '作成日時: 2026-12-16 09:41:07',
        '画面: #/project/p1',
        '環境: Mozilla/5.0 Test',
      ].join('\n'),
    );
  });

  it('lays out a report about an error with stacks and log lines, paths removed', () => {
    const error = new TypeError('cannot read C:\\Users\\taro\\x.plinvoro');
    error.stack = 'TypeError: cannot read\n    at a (plinvoro://app/assets/index.js:1:2)\n\n   \n    at b (/home/taro/y.js:3:4)  ';
    const report = buildSupportReport({
      ...base,
      route: '',
      userAgent: '',
      error,
      componentStack: '\n    in Chart\n    in ProjectPage',
      logTail: [`[2026-12-16][09:41:07][INFO][app_lib] 起動: Plinvoro ${APP_VERSION}   `, 'second'],
    });
    expect(report).toBe(
      [
        '【Plinvoro サポート用の情報】',
        `版数: ${APP_VERSION}`,
        '発生日時: 2026-12-16 09:41:07',
        '画面: (不明)',
        '環境: (不明)',
        '',
        'エラー: TypeError: cannot read <ファイルの場所は省略>',
        '',
        '[スタック]',
        'TypeError: cannot read',
        '    at a (plinvoro://app/assets/index.js:1:2)',
        '    at b (<ファイルの場所は省略>',
        '',
        '[画面の部品]',
        '    in Chart',
        '    in ProjectPage',
        '',
        '[最近のログ（2 行）]',
        `[2026-12-16][09:41:07][INFO][app_lib] 起動: Plinvoro ${APP_VERSION}`,
        'second',
      ].join('\n'),
    );
  });

  it('treats a present null error as an error report', () => {
    const report = buildSupportReport({ ...base, error: null, logTail: [] });
    expect(report).toContain('発生日時: 2026-12-16 09:41:07');
    expect(report.endsWith('\n\nエラー: object: null')).toBe(true);
  });

  it('keeps 15 stack lines and 12 component lines', () => {
    const error = new Error('x');
    error.stack = Array.from({ length: 20 }, (_, i) => `s${i + 1}`).join('\n');
    const componentStack = Array.from({ length: 13 }, (_, i) => `c${i + 1}`).join('\n');
    const lines = buildSupportReport({ ...base, error, componentStack }).split('\n');
    const stack = lines.slice(lines.indexOf('[スタック]') + 1, lines.indexOf('[スタック]') + 17);
    expect(stack).toEqual([...Array.from({ length: 15 }, (_, i) => `s${i + 1}`), '…（残り 5 行は省略）']);
    expect(lines.slice(-2)).toEqual(['c12', '…（残り 1 行は省略）']);
  });
});

describe('errorParts', () => {
  it.each<[unknown, string, string]>([
    ['plain text', 'string', 'plain text'],
    [42, 'number', '42'],
    [undefined, 'undefined', 'undefined'],
    [{ toString: () => { throw new Error('no'); } }, 'object', '(表示できない値)'],
  ])('describes thrown value #%# by its type and text', (value, name, message) => {
    expect(errorParts(value)).toEqual({ name, message, stack: '' });
  });
});

describe('limitLines', () => {
  it('drops blank lines and trailing space before counting', () => {
    expect(limitLines('a  \r\n\n \t\nb\nc', 2)).toBe('a\nb\n…（残り 1 行は省略）');
    expect(limitLines('a\n\nb', 2)).toBe('a\nb');
  });
});
