// The controls the hints name: every label quoted in 「…」 or ［…］ of a hint's operation and effect,
// a quoted path such as 「📤 出力 → 書き出し」 split into its steps.
import { HINT_GROUPS } from '../../web/pages/texts/hintGroups';

// Quotes in the fixed hint texts that stand for controls without naming them
// letter for letter: the labels they stand for.
const STANDS_FOR: Record<string, string[]> = {
  '日〜年': ['日', '年'],
  '金額（円）': ['金額（円・任意）'],
  '必須/確認・理由・提出先・期限': ['必須', '確認', '提出先'],
};

export function quotedLabels(text: string): string[] {
  return [...text.matchAll(/[「［]([^」］]+)[」］]/g)].flatMap((match) => match[1].split('→').map((step) => step.trim()));
}

/** Each hint's title with a label it names, as the screens should show it. */
export function hintLabels(): { title: string; label: string }[] {
  return HINT_GROUPS.flatMap((group) => group.hints).flatMap((hint) =>
    quotedLabels(hint.how + '\n' + hint.what).flatMap((quoted) => (STANDS_FOR[quoted] ?? [quoted]).map((label) => ({ title: hint.title, label }))),
  );
}
