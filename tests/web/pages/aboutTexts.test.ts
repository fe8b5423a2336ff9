import { describe, expect, it } from 'vitest';
import { DataSourceNotices, dataSources } from '../../../web/data/seed/notices';
import { articleJumps } from '../../../web/pages/docJumps';
import { docAnchorId, parseDocument, type DocBlock } from '../../../web/pages/docMarkup';
import { EULA_TEXT } from '../../../web/pages/texts/eulaText';
import {
  buildThirdPartyNotice,
  COMPONENT_ECOSYSTEMS,
  licenseCounts,
  THIRD_PARTY_NOTICE_TEXT,
} from '../../../web/pages/texts/thirdPartyNotice';

const headings = (blocks: DocBlock[]) =>
  blocks.flatMap((block) => (block.kind === 'heading' ? [{ level: block.level, text: block.text }] : []));

describe('article jumps', () => {
  it('takes only article headings and cuts each label before its first bracket', () => {
    // A caption holding a closing bracket is no article line, but as a marked heading it is a jump.
    const blocks = parseDocument(
      ['# 第1条（見出しではあるが level 1）', '## 第2条（定義（用語））', '第3条の2（再委託）', '## 付則', '第4条 本文の一行'].join('\n'),
    );
    expect(articleJumps(blocks)).toEqual([
      { heading: '第1条（見出しではあるが level 1）', label: '第1条' },
      { heading: '第2条（定義（用語））', label: '第2条' },
      { heading: '第3条の2（再委託）', label: '第3条の2' },
    ]);
  });

  it('finds every article of the agreement, numbered from one without gaps', () => {
    const blocks = parseDocument(EULA_TEXT);
    expect(blocks[0]).toMatchObject({ kind: 'title', lines: expect.arrayContaining(['Plinvoro（プリンヴォロ）']) });
    const labels = articleJumps(blocks).map((jump) => jump.label);
    expect(labels.length).toBeGreaterThan(5);
    expect(labels).toEqual(labels.map((_, index) => `第${index + 1}条`));
    // Every article is a level-2 heading, never swallowed into a paragraph.
    expect(headings(blocks).filter((h) => h.text.startsWith('第')).every((h) => h.level === 2)).toBe(true);
  });
});

describe('third-party notice', () => {
  const blocks = parseDocument(THIRD_PARTY_NOTICE_TEXT);

  it('follows the order: product heading, audit, one table per ecosystem, data sources, closing rule', () => {
    expect(blocks[0]).toEqual({ kind: 'heading', level: 1, text: 'Plinvoro が使用するソフトウェアのライセンス' });
    const tables = blocks.filter((block) => block.kind === 'table');
    expect(tables.map((table) => table.header)).toEqual([
      ['区分', '件数'],
      ...COMPONENT_ECOSYSTEMS.map(() => ['パッケージ', '版', 'ライセンス', '採用']),
    ]);
    const componentRows = tables.slice(1).flatMap((table) => table.rows.map((row) => row[0]));
    expect(componentRows).toEqual(
      expect.arrayContaining(['react', 'react-router', 'zustand', 'tailwindcss', 'exceljs', 'pdfjs-dist', 'SQLite', 'GTK', 'WebKitGTK', 'nlohmann-json']),
    );
    const sourceHeading = blocks.findIndex((block) => block.kind === 'heading' && block.text === DataSourceNotices.heading);
    const rule = blocks.findIndex((block) => block.kind === 'rule');
    expect(sourceHeading).toBeGreaterThan(blocks.indexOf(tables.at(-1)!));
    expect(rule).toBeGreaterThan(sourceHeading);
    expect(blocks.at(-1)).toEqual({ kind: 'paragraph', text: expect.stringContaining('Varumbo') });
    expect(docAnchorId(DataSourceNotices.heading)).toBe('doc-同梱データの出典');
  });

  it('lists every built-in data source as adapted, and audit counts that add up to the components', () => {
    const items = blocks.flatMap((block) => (block.kind === 'list' ? block.items.map((item) => item.text) : []));
    for (const source of dataSources) expect(items).toContain(`${source.title}（改変して利用）`);

    const audit = blocks.find((block) => block.kind === 'table')!;
    const total = COMPONENT_ECOSYSTEMS.reduce((sum, e) => sum + e.components.length, 0);
    expect(audit.kind === 'table' && audit.rows.at(-1)).toEqual(['合計', String(total)]);
    expect(licenseCounts(COMPONENT_ECOSYSTEMS).reduce((sum, [, n]) => sum + n, 0)).toBe(total);
  });

  it('keeps a bar inside a component field from splitting its table cell', () => {
    const text = buildThirdPartyNotice([
      { heading: 'テスト', components: [{ name: 'a|b', version: '1', license: 'MIT OR Apache-2.0', use: '同梱' }] },
    ]);
    const table = parseDocument(text).filter((block) => block.kind === 'table').at(-1);
    expect(table).toEqual({
      kind: 'table',
      header: ['パッケージ', '版', 'ライセンス', '採用'],
      rows: [['a／b', '1', 'MIT OR Apache-2.0', '同梱']],
    });
  });
});
