// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { DocBlockView } from '../../../web/pages/DocBlockView';
import { parseDocument } from '../../../web/pages/docMarkup';
import { inlineRuns } from '../../../web/pages/inlineMarks';
import { InlineText } from '../../../web/pages/InlineText';

afterEach(cleanup);

const renderDocument = (text: string) =>
  render(
    <article className="doc-body">
      {parseDocument(text).map((block, index) => (
        <DocBlockView key={index} block={block} />
      ))}
    </article>,
  );

describe('inlineRuns', () => {
  it.each([
    ['plain only', [{ kind: 'plain', text: 'plain only' }]],
    [
      '前**太字**と`code`の後',
      [
        { kind: 'plain', text: '前' },
        { kind: 'bold', text: '太字' },
        { kind: 'plain', text: 'と' },
        { kind: 'code', text: 'code' },
        { kind: 'plain', text: 'の後' },
      ],
    ],
    // Empty or unclosed marks stay as written.
    ['****と``', [{ kind: 'plain', text: '****と``' }]],
    ['**open と `x', [{ kind: 'plain', text: '**open と `x' }]],
    ['`a*b` **x`y**', [{ kind: 'code', text: 'a*b' }, { kind: 'plain', text: ' ' }, { kind: 'bold', text: 'x`y' }]],
  ])('%j', (text, runs) => {
    expect(inlineRuns(text)).toEqual(runs);
  });

  it('renders bold and code without their marks', () => {
    const { container } = render(<InlineText text="必ず**同意**のうえ`npm ci`を実行" />);
    expect(container.textContent).toBe('必ず同意のうえnpm ciを実行');
    expect(container.querySelector('strong')?.textContent).toBe('同意');
    expect(container.querySelector('code')?.textContent).toBe('npm ci');
  });
});

describe('DocBlockView', () => {
  it('shows the title lines, headings with their anchors, lists and tables', () => {
    const { container } = renderDocument(
      [
        '=====',
        'Plinvoro',
        '使用許諾条件',
        '=====',
        '# Terms & Conditions',
        '第1条（目的）',
        '1. 本則',
        '(1) 細則',
        '- 点',
        '-----',
        '| パッケージ | 版 |',
        '|---|---|',
        '| **react** | 19 |',
        '| zustand | 5 |',
      ].join('\n'),
    );

    const header = container.querySelector('header')!;
    expect([...header.querySelectorAll('p')].map((p) => p.textContent)).toEqual(['Plinvoro', '使用許諾条件']);

    expect(screen.getByRole('heading', { level: 1, name: 'Terms & Conditions' }).id).toBe('doc-Terms-Conditions');
    expect(screen.getByRole('heading', { level: 2, name: '第1条（目的）' }).id).toBe('doc-第1条-目的-');

    const items = screen.getAllByRole('listitem');
    expect(items.map((item) => item.firstElementChild!.textContent)).toEqual(['1.', '(1)', '・']);
    expect(items.map((item) => item.style.marginLeft)).toEqual(['0rem', '1.5rem', '0rem']);

    expect(container.querySelector('hr')).not.toBeNull();

    const table = screen.getByRole('table');
    expect(within(table).getAllByRole('columnheader').map((cell) => cell.textContent)).toEqual(['パッケージ', '版']);
    const bodyRows = table.querySelectorAll('tbody tr');
    expect([...bodyRows].map((row) => row.textContent)).toEqual(['react19', 'zustand5']);
    expect(bodyRows[0].querySelector('strong')?.textContent).toBe('react');
  });
});
