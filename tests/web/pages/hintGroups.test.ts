import { describe, expect, it } from 'vitest';
import { SUPPORT_MAIL_ADDRESS } from '../../../web/frame/productSettings';
import { HINT_GROUPS } from '../../../web/pages/texts/hintGroups';

describe('hint table', () => {
  it('holds eight coloured groups of 48 hints with unique titles and every field filled', () => {
    expect(HINT_GROUPS.map((group) => [group.color, group.hints.length])).toEqual([
      ['#EF9F27', 12],
      ['#042C53', 10],
      ['#0E7490', 5],
      ['#65A30D', 2],
      ['#7C3AED', 5],
      ['#DB2777', 11],
      ['#475569', 2],
      ['#0F766E', 1],
    ]);
    const hints = HINT_GROUPS.flatMap((group) => group.hints);
    expect(new Set(hints.map((hint) => hint.title)).size).toBe(48);
    for (const hint of hints) {
      expect([hint.icon, hint.how, hint.what].every((text) => text.trim() !== ''), hint.title).toBe(true);
    }
  });

  it('sends the support hint to the configured mailbox', () => {
    const support = HINT_GROUPS.at(-1)!.hints[0];
    expect(support.how).toBe(
      `画面右上の「ⓘ サポート」→［サポート用の情報をコピー］→ メールに貼り付けて ${SUPPORT_MAIL_ADDRESS} へ`,
    );
  });
});
