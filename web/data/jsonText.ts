// A check of JSON text that builds no values: whether it is JSON at all, and whether it nests
// deeper than a limit. Parsing first would build every level of a hostile file (hundreds of
// megabytes of "[") in memory; this walk keeps one bit per open level.

export type JsonTextProblem = 'not-json' | 'too-deep';

const SPACE = new Set([0x20, 0x09, 0x0a, 0x0d]);
const ESCAPES = new Set([0x22, 0x5c, 0x2f, 0x62, 0x66, 0x6e, 0x72, 0x74]);
const HEX = /^[0-9a-fA-F]{4}$/;
const NUMBER = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/y;
const LITERALS = ['true', 'false', 'null'];

/** Open lists and objects as bits (1 = object), growing as deep as the text goes. */
class LevelStack {
  private bits = new Uint32Array(4);
  depth = 0;

  push(isObject: boolean): void {
    const word = this.depth >>> 5;
    if (word >= this.bits.length) {
      const grown = new Uint32Array(this.bits.length * 2);
      grown.set(this.bits);
      this.bits = grown;
    }
    const mask = 1 << (this.depth & 31);
    this.bits[word] = isObject ? this.bits[word] | mask : this.bits[word] & ~mask;
    this.depth++;
  }

  /** Closes the innermost level; false when there is none or it is of the other kind. */
  pop(isObject: boolean): boolean {
    if (this.depth === 0) return false;
    this.depth--;
    const open = (this.bits[this.depth >>> 5] >>> (this.depth & 31)) & 1;
    return open === (isObject ? 1 : 0);
  }

  top(): 'object' | 'list' | null {
    if (this.depth === 0) return null;
    const d = this.depth - 1;
    return (this.bits[d >>> 5] >>> (d & 31)) & 1 ? 'object' : 'list';
  }
}

const SPECIAL = /[\\\u0000-\u001f]/;

/** The end of the string that starts at `at` (its opening quote), or -1 when it is no JSON string. */
function stringEnd(text: string, at: number): number {
  // Long plain runs (pictures as base64) are searched natively, not a character at a time.
  let i = at + 1;
  let quote = -1;
  for (;;) {
    if (quote < i) {
      quote = text.indexOf('"', i);
      if (quote < 0) return -1;
    }
    const found = text.slice(i, quote).search(SPECIAL);
    if (found < 0) return quote + 1;
    const s = i + found;
    if (text.charCodeAt(s) !== 0x5c) return -1;
    const e = text.charCodeAt(s + 1);
    if (e === 0x75) {
      if (!HEX.test(text.slice(s + 2, s + 6))) return -1;
      i = s + 6;
    } else if (ESCAPES.has(e)) {
      i = s + 2;
    } else {
      return -1;
    }
  }
}

/** The end of the number, literal or string that starts at `at`, or -1 when there is none. */
function scalarEnd(text: string, at: number): number {
  const c = text.charCodeAt(at);
  if (c === 0x22) return stringEnd(text, at);
  for (const literal of LITERALS) if (text.startsWith(literal, at)) return at + literal.length;
  NUMBER.lastIndex = at;
  return NUMBER.test(text) ? NUMBER.lastIndex : -1;
}

/**
 * What keeps the text from being read as JSON nested at most `limit` levels: 'not-json' when it
 * breaks the grammar anywhere (this wins over depth), 'too-deep' when it is JSON nested deeper,
 * else null.
 */
export function jsonTextProblem(text: string, limit: number): JsonTextProblem | null {
  const levels = new LevelStack();
  let tooDeep = false;
  let i = 0;
  const skipSpace = () => {
    while (i < text.length && SPACE.has(text.charCodeAt(i))) i++;
  };
  // Each turn reads one value, then what follows it up to the start of the next value.
  for (;;) {
    skipSpace();
    const c = text.charCodeAt(i);
    if (c === 0x7b || c === 0x5b) {
      const isObject = c === 0x7b;
      levels.push(isObject);
      if (levels.depth > limit) tooDeep = true;
      i++;
      skipSpace();
      const close = text.charCodeAt(i);
      if (close === (isObject ? 0x7d : 0x5d)) {
        levels.pop(isObject);
        i++;
      } else if (isObject) {
        const end = close === 0x22 ? stringEnd(text, i) : -1;
        if (end < 0) return 'not-json';
        i = end;
        skipSpace();
        if (text.charCodeAt(i) !== 0x3a) return 'not-json';
        i++;
        continue;
      } else {
        continue;
      }
    } else {
      const end = scalarEnd(text, i);
      if (end < 0) return 'not-json';
      i = end;
    }
    // After a value: a comma opens the next one, a bracket closes a level.
    for (;;) {
      skipSpace();
      if (levels.depth === 0) {
        return i === text.length ? (tooDeep ? 'too-deep' : null) : 'not-json';
      }
      const next = text.charCodeAt(i);
      if (next === 0x2c) {
        i++;
        if (levels.top() === 'object') {
          skipSpace();
          const end = text.charCodeAt(i) === 0x22 ? stringEnd(text, i) : -1;
          if (end < 0) return 'not-json';
          i = end;
          skipSpace();
          if (text.charCodeAt(i) !== 0x3a) return 'not-json';
          i++;
        }
        break;
      }
      if (next === 0x7d || next === 0x5d) {
        if (!levels.pop(next === 0x7d)) return 'not-json';
        i++;
        continue;
      }
      return 'not-json';
    }
  }
}
