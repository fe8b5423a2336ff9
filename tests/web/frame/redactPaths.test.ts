import { describe, expect, it } from 'vitest';
import { REDACTED_PATH as R, redactPaths } from '../../../web/frame/redactPaths';

describe('redactPaths', () => {
  it.each([
    // Windows drive and UNC paths
    ['C:\\Users\\taro\\plinvoro.db', R],
    ['d:/work/x.xlsx', R],
    ['open "C:\\Users\\taro\\a b.plinvoro" failed', `open "${R}" failed`],
    ['\\\\server\\share\\file.txt|next', `${R}|next`],
    ['abcC:\\x is no path', 'abcC:\\x is no path'],
    ['9C:\\x', '9C:\\x'],
    // the pattern stops only at a terminator or at the end of the text, not at a blank
    ['at C:\\dir\\file.js and more words', `at ${R}`],
    ['C:\\a\nnext line', `${R}\nnext line`],
    ['C:\\a: not found', `${R}: not found`],
    ['failed to open file at path: C:\\Users\\taro\\x.jpg with error: access denied (os error 5)',
      `failed to open file at path: ${R} with error: access denied (os error 5)`],
    ['C:\\x (os error 2)', `${R} (os error 2)`],
    // POSIX paths, file addresses and the home shorthand
    ['failed to open file at path: /home/taro/.local/share/com.varumbo.plinvoro/a.jpg with error: No such file or directory (os error 2)',
      `failed to open file at path: ${R} with error: No such file or directory (os error 2)`],
    ['/tmp/plinvoro-x/backup.db', R],
    ['at load (/media/usb/工程表.plinvoro)', `at load (${R}`],
    ['see ~/Documents/a.plinvoro', `see ${R}`],
    ['file:///home/taro/a.xlsx', R],
    ['src="file:///C:/x.png"', `src="${R}"`],
    ['/root', R],
    // the page's own addresses in stack lines stay readable
    ['at f (plinvoro://app/assets/index-abc123.js:1:200)', 'at f (plinvoro://app/assets/index-abc123.js:1:200)'],
    ['f@http://127.0.0.1:41234/assets/index-abc.js:3:9', 'f@http://127.0.0.1:41234/assets/index-abc.js:3:9'],
    ['http://127.0.0.1:41234/tmp/home/x', 'http://127.0.0.1:41234/tmp/home/x'],
    // slashes that are no absolute path of those folders
    ['/assets/index.js and 1/2 and /homework', '/assets/index.js and 1/2 and /homework'],
    ['#/project/abc', '#/project/abc'],
  ])('%s', (input, expected) => {
    expect(redactPaths(input)).toBe(expected);
  });

  it('replaces every path in a multi-line text', () => {
    expect(redactPaths('a C:\\x\nb /home/u/y\nc \\\\srv\\z')).toBe(`a ${R}\nb ${R}\nc ${R}`);
  });
});
