// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const hostState = vi.hoisted(() => ({ tails: [] as Array<{ path: string; lines: string[] } | null>, reads: 0 }));

vi.mock('../../../web/frame/logForwarding', () => ({
  readLogTail: vi.fn(async () => hostState.tails[hostState.reads++] ?? null),
}));
vi.mock('../../../web/host/app', async (original) => ({
  ...(await original<typeof import('../../../web/host/app')>()),
  getAppVersion: vi.fn(async () => '9.9.9'),
}));
const clipboard = vi.hoisted(() => ({ copy: vi.fn(async (_text: string) => true) }));
vi.mock('../../../web/frame/clipboard', () => ({ copyToClipboard: clipboard.copy }));

import { SUPPORT_MAIL_ADDRESS } from '../../../web/frame/productSettings';
import { AboutPage } from '../../../web/pages/AboutPage';
import { SupportBox } from '../../../web/pages/SupportBox';

beforeEach(() => {
  hostState.tails = [];
  hostState.reads = 0;
  clipboard.copy.mockReset();
  clipboard.copy.mockResolvedValue(true);
});
afterEach(cleanup);

const copyButton = () => screen.getByRole('button', { name: /サポート用の情報をコピー|✓ コピーしました/ });
const reportField = () => screen.getByLabelText('サポート用の情報') as HTMLTextAreaElement;

describe('SupportBox', () => {
  it('builds the report anew on every copy, with the newest log lines and the log path', async () => {
    hostState.tails = [
      { path: '/home/u/.local/state/log/plinvoro.log', lines: ['[INFO] first'] },
      { path: '/home/u/.local/state/log/plinvoro.log', lines: ['[INFO] first', '[WARN] second'] },
    ];
    render(<SupportBox version="1.2.3" />);
    await act(async () => fireEvent.click(copyButton()));
    expect(screen.getByText('✓ コピーしました')).toBeTruthy();
    const first = clipboard.copy.mock.calls[0][0];
    expect(first.split('\n').slice(0, 2)).toEqual(['【Plinvoro サポート用の情報】', '版数: 1.2.3']);
    expect(first).toMatch(/^作成日時: /m);
    expect(first).toContain('[最近のログ（1 行）]');
    expect(reportField().value).toBe(first);
    expect(screen.getByText('/home/u/.local/state/log/plinvoro.log')).toBeTruthy();

    await act(async () => fireEvent.click(copyButton()));
    expect(clipboard.copy.mock.calls[1][0]).toContain('[最近のログ（2 行）]\n[INFO] first\n[WARN] second');
  });

  it('on a refused copy shows the failure line and focuses the open field with the report', async () => {
    clipboard.copy.mockResolvedValue(false);
    render(<SupportBox version="1.2.3" />);
    await act(async () => fireEvent.click(copyButton()));
    expect(screen.getByRole('status').textContent).toMatch(/^コピーできませんでした。/);
    expect(document.activeElement).toBe(reportField());
    expect(reportField().value).toContain('版数: 1.2.3');
    expect(copyButton().textContent).toBe('サポート用の情報をコピー');
    expect((copyButton() as HTMLButtonElement).disabled).toBe(false);
    // Without a log tail there is neither a log section nor a path.
    expect(reportField().value).not.toContain('[最近のログ');
    expect(screen.queryByText(/ログの保存場所/)).toBeNull();
  });

  it('shows the instruction with the mailbox and the privacy note, Japanese sentences without a blank between', () => {
    render(<SupportBox version="1.2.3" />);
    const box = screen.getByRole('region', { name: 'サポート' });
    expect(
      within(box).getByText(
        `困ったときは［サポート用の情報をコピー］を押し、メールに貼り付けて ${SUPPORT_MAIL_ADDRESS} へお送りください。`,
      ),
    ).toBeTruthy();
    expect(
      within(box).getByText(/だけです。工事の名前や作業の中身は入れず、ファイルの場所も伏せます。ログは外へは送りません。$/),
    ).toBeTruthy();
  });

  it('an exception from the clipboard counts as a failed copy', async () => {
    clipboard.copy.mockRejectedValue(new Error('denied'));
    render(<SupportBox version="1.2.3" />);
    await act(async () => fireEvent.click(copyButton()));
    expect(screen.getByRole('status')).toBeTruthy();
  });

  it('the toggle builds the report once per opening', async () => {
    hostState.tails = [
      { path: 'a', lines: ['one'] },
      { path: 'a', lines: ['one', 'two'] },
    ];
    render(<SupportBox version="1.2.3" />);
    const toggle = screen.getByRole('button', { name: '内容を見る' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    await act(async () => fireEvent.click(toggle));
    expect(hostState.reads).toBe(1);
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(reportField().value).toContain('（1 行）');

    await act(async () => fireEvent.click(screen.getByRole('button', { name: '内容を閉じる' })));
    expect(screen.queryByLabelText('サポート用の情報')).toBeNull();
    expect(hostState.reads).toBe(1);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: '内容を見る' })));
    expect(hostState.reads).toBe(2);
    expect(reportField().value).toContain('（2 行）');
    expect(clipboard.copy).not.toHaveBeenCalled();
  });
});

describe('AboutPage', () => {
  it('shows the host version, switches tabs and jumps to headings', async () => {
    const scrolled: string[] = [];
    Element.prototype.scrollIntoView = function (this: Element) {
      scrolled.push(this.id);
    };
    render(
      <MemoryRouter>
        <AboutPage />
      </MemoryRouter>,
    );
    expect(await screen.findByText('Plinvoro（プリンヴォロ） v9.9.9 · Varumbo')).toBeTruthy();

    // Agreement first: article chips cut before the caption, with the full heading as tooltip.
    const chip = screen.getByRole('button', { name: '第4条' });
    expect(chip.getAttribute('title')).toBe('第4条（お客様データの保存と送信）');
    fireEvent.click(chip);
    expect(scrolled).toEqual(['doc-第4条-お客様データの保存と送信-']);

    fireEvent.click(screen.getByRole('tab', { name: '第三者ソフトウェア・出典' }));
    expect(screen.getByRole('tab', { name: '第三者ソフトウェア・出典' }).getAttribute('aria-selected')).toBe('true');
    expect(screen.queryByText('条へジャンプ:')).toBeNull();
    expect(screen.queryByRole('button', { name: '第4条' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: '同梱データの出典へ ↓' }));
    expect(scrolled.at(-1)).toBe('doc-同梱データの出典');
    const article = document.querySelector('article.doc-body') as HTMLElement;
    expect(within(article).getByRole('heading', { name: '同梱データの出典' }).id).toBe('doc-同梱データの出典');
  });
});
