import { describe, expect, it } from 'vitest';
import {
  describeErrorForLog,
  describeLogArgs,
  limitTextLines,
  readLogTail,
} from '../../../web/frame/logForwarding';
import { REDACTED_PATH } from '../../../web/frame/redactPaths';

function errorWithStack(name: string, message: string, stack: string): Error {
  const error = new Error(message);
  error.name = name;
  error.stack = stack;
  return error;
}

describe('describeLogArgs', () => {
  it.each<[string, unknown[], string]>([
    ['joins pieces with one blank', ['読み込み失敗', 3, true, 10n], '読み込み失敗 3 true 10'],
    ['null and undefined by name', [null, undefined], 'null undefined'],
    ['objects, lists and functions as a placeholder', [{ name: '現場A' }, [1, 2], () => 1], '(オブジェクト) (オブジェクト) (オブジェクト)'],
    ['paths removed from each piece', ['save failed:', 'C:\\Users\\taro\\x.plinvoro'], `save failed: ${REDACTED_PATH}`],
    ['a text of 7 lines kept whole', ['1\n2\n3\n4\n5\n6\n7'], '1\n2\n3\n4\n5\n6\n7'],
    ['a longer text cut after 7 lines', ['1\r\n2\n3\n4\n5\n6\n7\n8\n9'], '1\n2\n3\n4\n5\n6\n7\n  …（残り 2 行は省略）'],
  ])('%s', (_, values, expected) => {
    expect(describeLogArgs(values)).toBe(expected);
  });

  it('gives an error its name, message and at most 6 frames of either engine', () => {
    const frames = Array.from({ length: 8 }, (_, i) => `    at f${i} (plinvoro://app/assets/index.js:1:${i})`);
    const v8 = errorWithStack('TypeError', 'x is undefined', ['TypeError: x is undefined', ...frames].join('\n'));
    expect(describeLogArgs([v8]).split('\n')).toEqual([
      'TypeError: x is undefined',
      ...frames.slice(0, 6).map((f) => `  ${f.trim()}`),
    ]);

    const webkit = errorWithStack('Error', 'boom', 'render@plinvoro://app/assets/index.js:2:3\n\nnoise line\nC:\\x@/home/u/y.js:1:1');
    expect(describeErrorForLog(webkit)).toBe(
      'Error: boom\n  render@plinvoro://app/assets/index.js:2:3\n  C:\\x@/home/u/y.js:1:1',
    );
    // paths in frames are removed before the text leaves the page
    expect(describeLogArgs([webkit])).not.toContain('/home/u');
  });
});

describe('limitTextLines', () => {
  it('returns the text unchanged up to the limit, CR LF included', () => {
    expect(limitTextLines('a\r\nb', 2)).toBe('a\r\nb');
    expect(limitTextLines('a\nb\nc', 2)).toBe('a\nb\n  …（残り 1 行は省略）');
  });
});

describe('outside the host', () => {
  it('has no log tail', async () => {
    await expect(readLogTail()).resolves.toBeNull();
  });
});
