// Every control a hint names in 「…」 or ［…］ must exist on the screens: the quoted label is looked
// up among the texts the page's components show (string literals, template pieces and JSX text of
// web/, the long documents and the hint table itself left out).
import { describe, expect, it } from 'vitest';
import { HINT_GROUPS } from '../../../web/pages/texts/hintGroups';
import { squeeze, webTexts } from '../../support/webTexts';

// Quotes in the texts the specification fixes that stand for controls without naming them
// letter for letter: the labels they stand for.
const STANDS_FOR: Record<string, string[]> = {
  '日〜年': ['日', '年'],
  '金額（円）': ['金額（円・任意）'],
  '必須/確認・理由・提出先・期限': ['必須', '確認', '提出先'],
};

function quotedLabels(text: string): string[] {
  return [...text.matchAll(/[「［]([^」］]+)[」］]/g)].flatMap((match) => match[1].split('→').map((step) => step.trim()));
}

describe('labels quoted by the hints', () => {
  const texts = webTexts({ withDocuments: false });
  const shown = (label: string) => texts.some((text) => text.includes(squeeze(label)));

  it('name controls the screens show', () => {
    const missing: string[] = [];
    for (const hint of HINT_GROUPS.flatMap((group) => group.hints)) {
      for (const label of quotedLabels(hint.how + '\n' + hint.what)) {
        for (const shownLabel of STANDS_FOR[label] ?? [label]) {
          if (!shown(shownLabel)) missing.push(`${hint.title}: 「${shownLabel}」`);
        }
      }
    }
    expect(missing).toEqual([]);
  });

  it('notices a label no screen shows', () => {
    expect(shown('📊 予算取込')).toBe(true);
    expect(shown('いまの工程を保存')).toBe(false);
    expect(quotedLabels('「📤 出力 → 書き出し」→［A］')).toEqual(['📤 出力', '書き出し', 'A']);
  });
});
