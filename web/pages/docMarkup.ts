// The small plain-text markup of the documents the page carries (agreement, notices): a pure
// parser from text to blocks, and the anchor ids that let a page jump to a heading.

export interface DocListItem {
  /** "1." form, "(1)" form or "-". */
  marker: string;
  text: string;
  /** 0 to 2. */
  depth: number;
}

export type DocBlock =
  | { kind: 'title'; lines: string[] }
  | { kind: 'rule' }
  | { kind: 'heading'; level: number; text: string }
  | { kind: 'paragraph'; text: string }
  | { kind: 'list'; items: DocListItem[] }
  | { kind: 'table'; header: string[]; rows: string[][] };

// Every pattern is applied to a line without its trailing white space.
const TITLE_FENCE = /^\s*={5,}$/;
const RULE = /^\s*-{5,}$/;
const HEADING = /^(#{1,6})\s+(.+)$/;
const ARTICLE = /^第\d+条(?:の\d+)?（[^）]+）$/;
const NUMBERED_ITEM = /^(\d+)\.\s+(.+)$/;
const BRACKETED_ITEM = /^\s*\((\d+)\)\s+(.+)$/;
const DASHED_ITEM = /^(\s*)-\s+(.+)$/;
const TABLE_LINE = /^\s*\|.*\|$/;
// At least one "-": a row of empty cells ("|  |  |") is a row, not a separator.
const TABLE_SEPARATOR_INNER = /^[\s:|-]*-[\s:|-]*$/;

/** The text between a table line's outer bars, split at "|", each cell trimmed. */
export function splitTableRow(line: string): string[] {
  const inner = line.trim().slice(1, -1);
  return inner.split('|').map((cell) => cell.trim());
}

const isPrintableAscii = (code: number) => code >= 33 && code <= 126;

/** Joins a continuation line: Latin words get one blank between them, Japanese text none. */
export function joinContinuation(a: string, b: string): string {
  if (a === '') return b;
  if (b === '') return a;
  if (isPrintableAscii(a.charCodeAt(a.length - 1)) && isPrintableAscii(b.charCodeAt(0))) return `${a} ${b}`;
  return a + b;
}

/** "doc-" and the text with every run of non-letters and non-digits (any script) made one "-". */
export function docAnchorId(text: string): string {
  return `doc-${text.replace(/[^\p{L}\p{N}]+/gu, '-')}`;
}

interface OpenBlocks {
  paragraph: string | null;
  list: DocListItem[] | null;
  table: { header: string[]; rows: string[][] } | null;
}

export function parseDocument(text: string): DocBlock[] {
  const blocks: DocBlock[] = [];
  const open: OpenBlocks = { paragraph: null, list: null, table: null };
  let title: string[] | null = null;

  const flush = () => {
    if (open.paragraph !== null) blocks.push({ kind: 'paragraph', text: open.paragraph });
    if (open.list !== null) blocks.push({ kind: 'list', items: open.list });
    if (open.table !== null) blocks.push({ kind: 'table', header: open.table.header, rows: open.table.rows });
    open.paragraph = null;
    open.list = null;
    open.table = null;
  };

  const addItem = (marker: string, itemText: string, depth: number) => {
    if (open.paragraph !== null) flush();
    open.list ??= [];
    open.list.push({ marker, text: itemText.trim(), depth });
  };

  for (const rawLine of text.replace(/\r\n?/g, '\n').split('\n')) {
    const line = rawLine.trimEnd();

    if (TITLE_FENCE.test(line)) {
      if (title === null) {
        flush();
        title = [];
      } else {
        if (title.length > 0) blocks.push({ kind: 'title', lines: title });
        title = null;
      }
      continue;
    }
    if (title !== null) {
      if (line.trim() !== '') title.push(line.trim());
      continue;
    }
    if (RULE.test(line)) {
      flush();
      blocks.push({ kind: 'rule' });
      continue;
    }
    if (line.trim() === '') {
      flush();
      continue;
    }
    if (TABLE_LINE.test(line)) {
      if (TABLE_SEPARATOR_INNER.test(line.trim().slice(1, -1))) continue;
      const cells = splitTableRow(line);
      if (open.table === null) {
        if (open.paragraph !== null || open.list !== null) flush();
        open.table = { header: cells, rows: [] };
      } else {
        open.table.rows.push(cells);
      }
      continue;
    }
    if (open.table !== null) flush();

    const heading = HEADING.exec(line);
    if (heading) {
      flush();
      blocks.push({ kind: 'heading', level: heading[1].length, text: heading[2].trim() });
      continue;
    }
    if (ARTICLE.test(line)) {
      flush();
      blocks.push({ kind: 'heading', level: 2, text: line });
      continue;
    }
    const numbered = NUMBERED_ITEM.exec(line);
    if (numbered) {
      addItem(`${numbered[1]}.`, numbered[2], 0);
      continue;
    }
    const bracketed = BRACKETED_ITEM.exec(line);
    if (bracketed) {
      // An open paragraph means no list is open, so the item starts one at depth 0.
      addItem(`(${bracketed[1]})`, bracketed[2], open.list !== null && open.list.length > 0 ? 1 : 0);
      continue;
    }
    const dashed = DASHED_ITEM.exec(line);
    if (dashed) {
      addItem('-', dashed[2], Math.min(2, Math.floor(dashed[1].length / 2)));
      continue;
    }

    const continuation = line.trim();
    const items = open.list;
    if (items !== null && items.length > 0) {
      const last = items[items.length - 1];
      items[items.length - 1] = { ...last, text: joinContinuation(last.text, continuation) };
    } else {
      open.paragraph = joinContinuation(open.paragraph ?? '', continuation);
    }
  }

  if (title !== null && title.length > 0) blocks.push({ kind: 'title', lines: title });
  flush();
  return blocks;
}
