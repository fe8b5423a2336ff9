// Jump targets of a parsed document: the article headings of the agreement and their chip texts.
import type { DocBlock } from './docMarkup';

const ARTICLE_START = /^第\d+条(?:の\d+)?（/;

export interface DocJump {
  /** The heading text; the anchor is docAnchorId of it. */
  heading: string;
  /** The heading cut before its first "（". */
  label: string;
}

export function articleJumps(blocks: readonly DocBlock[]): DocJump[] {
  return blocks.flatMap((block) =>
    block.kind === 'heading' && ARTICLE_START.test(block.text)
      ? [{ heading: block.text, label: block.text.slice(0, block.text.indexOf('（')) }]
      : [],
  );
}

/** Scrolls smoothly so that the element with this id is aligned with the top. */
export function scrollToAnchor(id: string): void {
  document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
}
