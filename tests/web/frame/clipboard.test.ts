// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { copyToClipboard } from '../../../web/frame/clipboard';

afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

describe('copyToClipboard', () => {
  it('uses the asynchronous clipboard when it works', async () => {
    const writeText = vi.fn().mockResolvedValue(undefined);
    vi.stubGlobal('navigator', { clipboard: { writeText } });
    await expect(copyToClipboard('report')).resolves.toBe(true);
    expect(writeText).toHaveBeenCalledWith('report');
  });

  it.each([
    ['copies', () => true, true],
    ['is refused', () => false, false],
    ['throws', () => { throw new Error('no'); }, false],
  ])('falls back to the copy command, which %s, and leaves the page as it was', async (_, command, expected) => {
    vi.stubGlobal('navigator', { clipboard: { writeText: () => Promise.reject(new Error('denied')) } });
    const input = document.body.appendChild(document.createElement('input'));
    input.focus();
    let copied = '';
    document.execCommand = vi.fn(() => {
      copied = (document.activeElement as HTMLTextAreaElement).value;
      return command();
    });
    await expect(copyToClipboard('報告\n2 行目')).resolves.toBe(expected);
    expect(copied).toBe('報告\n2 行目');
    expect(document.querySelector('textarea')).toBeNull();
    expect(document.activeElement).toBe(input);
  });
});
