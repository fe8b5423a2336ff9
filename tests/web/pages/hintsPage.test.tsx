// @vitest-environment jsdom
import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { HintsPage } from '../../../web/pages/HintsPage';
import { HINT_GROUPS } from '../../../web/pages/texts/hintGroups';

afterEach(cleanup);

describe('HintsPage', () => {
  it('shows each group with its own hints as cards whose names leave the icon out', () => {
    render(<HintsPage />);
    expect(screen.getByRole('heading', { name: '操作ヒント' })).toBeTruthy();
    for (const group of HINT_GROUPS) {
      const section = screen.getByRole('region', { name: group.heading });
      const titles = within(section)
        .getAllByRole('heading', { level: 4 })
        .map((heading) => heading.textContent);
      expect(titles).toEqual(group.hints.map((hint) => hint.title));
    }
    const card = screen.getByRole('heading', { name: 'クイック追加バー' }).closest('article')!;
    expect(within(card).getByText('⌨️').getAttribute('aria-hidden')).toBe('true');
    expect(card.textContent).toContain('操作画面上部のバーに作業名を入力して Enter');
    expect(screen.getByText(/^※ ヒントは目安です。/)).toBeTruthy();
  });
});
