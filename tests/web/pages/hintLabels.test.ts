// Every control a hint names in 「…」 or ［…］ must exist on the screens: the quoted label is looked
// up among the texts the page's components show (string literals, template pieces and JSX text of
// web/, the long documents and the hint table itself left out). The browser test
// tests/e2e/hint-labels.e2e.test.ts looks for the same labels on the rendered screens.
import { describe, expect, it } from 'vitest';
import { hintLabels, quotedLabels } from '../../support/hintQuotes';
import { squeeze, webTexts } from '../../support/webTexts';

describe('labels quoted by the hints', () => {
  const texts = webTexts({ withDocuments: false });
  const shown = (label: string) => texts.some((text) => text.includes(squeeze(label)));

  it('name controls the screens show', () => {
    expect(hintLabels().filter(({ label }) => !shown(label))).toEqual([]);
  });

  it('notices a label no screen shows', () => {
    expect(shown('📊 予算取込')).toBe(true);
    expect(shown('いまの工程を保存')).toBe(false);
    expect(quotedLabels('「📤 出力 → 書き出し」→［A］')).toEqual(['📤 出力', '書き出し', 'A']);
  });
});
