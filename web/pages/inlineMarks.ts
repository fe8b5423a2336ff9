// Inline marks of the document markup: **bold** and `code`; everything else is plain text.

export interface InlineRun {
  kind: 'plain' | 'bold' | 'code';
  text: string;
}

const MARK = /\*\*([^*]+)\*\*|`([^`]+)`/g;

export function inlineRuns(text: string): InlineRun[] {
  const runs: InlineRun[] = [];
  let plainStart = 0;
  for (const match of text.matchAll(MARK)) {
    if (match.index > plainStart) runs.push({ kind: 'plain', text: text.slice(plainStart, match.index) });
    if (match[1] !== undefined) runs.push({ kind: 'bold', text: match[1] });
    else runs.push({ kind: 'code', text: match[2] });
    plainStart = match.index + match[0].length;
  }
  if (plainStart < text.length) runs.push({ kind: 'plain', text: text.slice(plainStart) });
  return runs;
}
