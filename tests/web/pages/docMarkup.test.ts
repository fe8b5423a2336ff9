import { describe, expect, it } from 'vitest';
import { docAnchorId, joinContinuation, parseDocument, splitTableRow, type DocBlock } from '../../../web/pages/docMarkup';

const doc = (...lines: string[]) => lines.join('\n');

describe('parseDocument', () => {
  const cases: { name: string; text: string; blocks: DocBlock[] }[] = [
    {
      name: 'lines between two fences form one title; blank lines inside are dropped',
      text: doc('=====', '  製品名  ', '', '使用許諾条件', '  =======  ', '本文'),
      blocks: [
        { kind: 'title', lines: ['製品名', '使用許諾条件'] },
        { kind: 'paragraph', text: '本文' },
      ],
    },
    {
      name: 'a title without its closing fence is still emitted at the end',
      text: doc('前文', '=====', 'タイトル', '# 見出し'),
      blocks: [
        { kind: 'paragraph', text: '前文' },
        { kind: 'title', lines: ['タイトル', '# 見出し'] },
      ],
    },
    {
      name: 'four signs are no fence, and an open title without lines gives nothing',
      text: doc('====', '=====', ''),
      blocks: [{ kind: 'paragraph', text: '====' }],
    },
    {
      name: 'two fences with nothing between them give no title',
      text: doc('=====', '', '=====', '本文'),
      blocks: [{ kind: 'paragraph', text: '本文' }],
    },
    {
      name: 'rules and headings close what is open',
      text: doc('段落', '-----', '## 概要 ', '###### 六', '####### 七'),
      blocks: [
        { kind: 'paragraph', text: '段落' },
        { kind: 'rule' },
        { kind: 'heading', level: 2, text: '概要' },
        { kind: 'heading', level: 6, text: '六' },
        { kind: 'paragraph', text: '####### 七' },
      ],
    },
    {
      name: 'an article line alone is a level-2 heading; with more words it is text',
      text: doc('第1条（目的）  ', '第12条の2（定義（用語））', '', '第3条（範囲） 本製品は', '第4条（禁止）の例'),
      blocks: [
        { kind: 'heading', level: 2, text: '第1条（目的）' },
        { kind: 'paragraph', text: '第12条の2（定義（用語））' },
        { kind: 'paragraph', text: '第3条（範囲） 本製品は第4条（禁止）の例' },
      ],
    },
    {
      name: 'a bracketed item after a numbered item is nested; at a list start it is not',
      text: doc('(1) 最初', '', '1. 本則', '(1) 細則', '(2) 細則二', '2. 次'),
      blocks: [
        { kind: 'list', items: [{ marker: '(1)', text: '最初', depth: 0 }] },
        {
          kind: 'list',
          items: [
            { marker: '1.', text: '本則', depth: 0 },
            { marker: '(1)', text: '細則', depth: 1 },
            { marker: '(2)', text: '細則二', depth: 1 },
            { marker: '2.', text: '次', depth: 0 },
          ],
        },
      ],
    },
    {
      name: 'dashed items take their depth from the indentation, at most 2',
      text: doc('- a', ' - b', '  - c', '    - d', '        - e', '  1. not an item'),
      blocks: [
        {
          kind: 'list',
          items: [
            { marker: '-', text: 'a', depth: 0 },
            { marker: '-', text: 'b', depth: 0 },
            { marker: '-', text: 'c', depth: 1 },
            { marker: '-', text: 'd', depth: 2 },
            { marker: '-', text: 'e 1. not an item', depth: 2 },
          ],
        },
      ],
    },
    {
      name: 'an item closes a paragraph; continuations join the last item',
      text: doc('前置き', '1. 最初の', '   項目', '-no blank is text'),
      blocks: [
        { kind: 'paragraph', text: '前置き' },
        { kind: 'list', items: [{ marker: '1.', text: '最初の項目-no blank is text', depth: 0 }] },
      ],
    },
    {
      name: 'a separator of dashes and colons is skipped; header then rows',
      text: doc('説明', '| パッケージ | 版 |', '|:---|---:|', '| react | 19.0 |', '  |a||  ', '後'),
      blocks: [
        { kind: 'paragraph', text: '説明' },
        { kind: 'table', header: ['パッケージ', '版'], rows: [['react', '19.0'], ['a', '']] },
        { kind: 'paragraph', text: '後' },
      ],
    },
    {
      name: 'a row of empty cells is a row, not a separator',
      text: doc('| 名前 | 版 |', '|  |  |', '| : | |', '| x | 1 |'),
      blocks: [{ kind: 'table', header: ['名前', '版'], rows: [['', ''], [':', ''], ['x', '1']] }],
    },
    {
      name: 'a table line after a list closes it; a blank line closes the table',
      text: doc('- x', '| h |', '', '| h2 |', '| r |'),
      blocks: [
        { kind: 'list', items: [{ marker: '-', text: 'x', depth: 0 }] },
        { kind: 'table', header: ['h'], rows: [] },
        { kind: 'table', header: ['h2'], rows: [['r']] },
      ],
    },
    {
      name: 'Windows and old Mac line ends split lines',
      text: 'first\r\nsecond\rthird\r\n\r\n次',
      blocks: [
        { kind: 'paragraph', text: 'first second third' },
        { kind: 'paragraph', text: '次' },
      ],
    },
  ];

  it.each(cases)('$name', ({ text, blocks }) => {
    expect(parseDocument(text)).toEqual(blocks);
  });

  it('gives nothing for an empty or blank text', () => {
    expect(parseDocument('')).toEqual([]);
    expect(parseDocument(' \n\t\n')).toEqual([]);
  });
});

describe('joinContinuation', () => {
  it.each([
    ['', 'b', 'b'],
    ['a', '', 'a'],
    ['open', 'source', 'open source'],
    ['MIT,', '(c)', 'MIT, (c)'],
    ['本製品を', '使用する', '本製品を使用する'],
    ['Apache', 'ライセンス', 'Apacheライセンス'],
    ['ライセンス', 'MIT', 'ライセンスMIT'],
  ])('%j + %j = %j', (a, b, joined) => {
    expect(joinContinuation(a, b)).toBe(joined);
  });
});

describe('docAnchorId', () => {
  it.each([
    ['Terms & Conditions', 'doc-Terms-Conditions'],
    ['同梱データの出典', 'doc-同梱データの出典'],
    ['第1条（目的）', 'doc-第1条-目的-'],
    ['Ünïcode 2.0 — ２版', 'doc-Ünïcode-2-0-２版'],
  ])('%j → %j', (text, id) => {
    expect(docAnchorId(text)).toBe(id);
  });
});

describe('splitTableRow', () => {
  it('keeps empty cells between the outer bars', () => {
    expect(splitTableRow('  | a |  | `b` |  ')).toEqual(['a', '', '`b`']);
  });
});
