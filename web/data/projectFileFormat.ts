// The ".plinvoro" project file: its record, the checks of a file read from disk, the file-name
// rule shared by every export, and the base64 text in which pictures travel.
import type {
  Attachment,
  Baseline,
  Dependency,
  Project,
  Section,
  SiteDayRecord,
  Task,
  TaskApplication,
  TaskInspection,
} from './types';
import { jsonTextProblem } from './jsonText';

export const PROJECT_FILE_FORMAT = 'plinvoro-project';
export const PROJECT_FILE_VERSION = 1;
export const PROJECT_FILE_EXTENSION = 'plinvoro';
/** Added to an imported project's name when a project of that name exists. */
export const IMPORTED_NAME_SUFFIX = '（取込）';
/** Largest project file that is read: about 500 photos of the stored size. */
export const PROJECT_FILE_MAX_BYTES = 256 * 1024 * 1024;

export const NOT_JSON_MESSAGE = 'ファイルを解析できません（JSON 形式ではありません）';
export const NOT_PROJECT_FILE_MESSAGE = 'Plinvoro のプロジェクトファイルではありません';
export const TOO_LARGE_MESSAGE = 'ファイルが大きすぎます（プロジェクトファイルは 256 MB まで）';
/** A project file nests about four levels; far deeper ones are refused before they are parsed. */
export const PROJECT_FILE_MAX_DEPTH = 64;

export const TOO_DEEP_MESSAGE = `ファイルを解析できません（入れ子が ${PROJECT_FILE_MAX_DEPTH} 段を超えています）`;
export const NOT_UTF8_MESSAGE = 'ファイルを解析できません（UTF-8 で保存されたファイルではありません）';

const UTF8_BOM = [0xef, 0xbb, 0xbf];

/** Whether the bytes, spaces aside, run from "{" to "}": a JSON object in outline, whatever its encoding. */
function outlinedAsObject(bytes: Uint8Array): boolean {
  const space = (b: number) => b === 0x20 || b === 0x09 || b === 0x0a || b === 0x0d;
  let first = UTF8_BOM.every((b, i) => bytes[i] === b) ? 3 : 0;
  while (first < bytes.length && space(bytes[first])) first++;
  let last = bytes.length - 1;
  while (last > first && space(bytes[last])) last--;
  return bytes[first] === 0x7b && bytes[last] === 0x7d && last > first;
}

/**
 * The text of a project file's bytes, decoded strictly as UTF-8 (a leading mark is dropped).
 * Bytes that are no UTF-8 are named so when they look like a JSON object (a file saved in
 * another encoding), and as no JSON otherwise (a picture, random bytes).
 */
export function projectFileTextOf(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error(outlinedAsObject(bytes) ? NOT_UTF8_MESSAGE : NOT_JSON_MESSAGE);
  }
}

/** Whether JSON text nests lists and objects deeper than `limit` (strings are skipped). */
export function nestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 0x5c) i++; // the escaped character, which may be a quote
      else if (c === 0x22) inString = false;
    } else if (c === 0x22) {
      inString = true;
    } else if (c === 0x5b || c === 0x7b) {
      if (++depth > limit) return true;
    } else if (c === 0x5d || c === 0x7d) {
      depth--;
    }
  }
  return false;
}

export function newerVersionMessage(version: unknown): string {
  return `このファイルは新しいバージョンの Plinvoro で書き出されています（形式 v${String(version)}）。アプリを更新してください。`;
}

/** The document, with its keys in the order in which they are written. */
export interface ProjectFile {
  format: typeof PROJECT_FILE_FORMAT;
  formatVersion: number;
  appVersion: string;
  exportedAt: string;
  project: Project;
  sections: Section[];
  tasks: Task[];
  dependencies: Dependency[];
  inspections: TaskInspection[];
  applications: TaskApplication[];
  attachments: Attachment[];
  /** rel_path of an attachment -> base64 of its JPEG bytes. */
  attachmentFiles: Record<string, string>;
  siteDayRecords: SiteDayRecord[];
  baselines: Baseline[];
}

/** A row of a file from disk: any JSON object; only its own properties are ever read. */
export type FileRow = Readonly<Record<string, unknown>>;

/**
 * A project file read from disk and checked for shape: every list holds objects, picture texts
 * are strings. Field values are still untrusted and are read with `own`.
 */
export interface UntrustedProjectFile {
  appVersion: string | null;
  project: FileRow;
  sections: FileRow[];
  tasks: FileRow[];
  dependencies: FileRow[];
  inspections: FileRow[];
  applications: FileRow[];
  attachments: FileRow[];
  /** Own keys only, so a key such as "__proto__" is an ordinary entry. */
  attachmentFiles: ReadonlyMap<string, string>;
  siteDayRecords: FileRow[];
  baselines: FileRow[];
}

/** The row's own value of a key; inherited names ("constructor", "__proto__") read as missing. */
export function own(row: FileRow, key: string): unknown {
  return Object.prototype.hasOwnProperty.call(row, key) ? row[key] : undefined;
}

function isRow(value: unknown): value is FileRow {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function rowList(value: unknown, required: boolean): FileRow[] {
  if (value === undefined || value === null) {
    if (required) throw new Error(NOT_PROJECT_FILE_MESSAGE);
    return [];
  }
  if (!Array.isArray(value) || !value.every(isRow)) throw new Error(NOT_PROJECT_FILE_MESSAGE);
  return value;
}

function pictureMap(value: unknown): Map<string, string> {
  const pictures = new Map<string, string>();
  if (value === undefined || value === null) return pictures;
  if (!isRow(value)) throw new Error(NOT_PROJECT_FILE_MESSAGE);
  for (const key of Object.keys(value)) {
    const text = value[key];
    if (typeof text !== 'string' || !isBase64(text)) throw new Error(NOT_PROJECT_FILE_MESSAGE);
    pictures.set(key, text);
  }
  return pictures;
}

/**
 * Reads the text of a project file, checking in this order: JSON, nesting depth, the format tag
 * and the required keys, the format version, then the shape of every other key. Each failure is an
 * error with the text shown to the user; nothing is written by this function.
 */
export function parseProjectFile(text: string): UntrustedProjectFile {
  // Checked before parsing, without building values: a deep file would fill memory as it is
  // parsed and exhaust the stack of whatever walks it later.
  const problem = jsonTextProblem(text, PROJECT_FILE_MAX_DEPTH);
  if (problem === 'not-json') throw new Error(NOT_JSON_MESSAGE);
  if (problem === 'too-deep') throw new Error(TOO_DEEP_MESSAGE);
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new Error(NOT_JSON_MESSAGE);
  }
  if (!isRow(data)) throw new Error(NOT_PROJECT_FILE_MESSAGE);
  const project = own(data, 'project');
  if (
    own(data, 'format') !== PROJECT_FILE_FORMAT ||
    !isRow(project) ||
    !Array.isArray(own(data, 'sections')) ||
    !Array.isArray(own(data, 'tasks'))
  ) {
    throw new Error(NOT_PROJECT_FILE_MESSAGE);
  }
  const version = own(data, 'formatVersion') ?? 0;
  if (typeof version !== 'number') throw new Error(NOT_PROJECT_FILE_MESSAGE);
  if (version > PROJECT_FILE_VERSION) throw new Error(newerVersionMessage(version));
  const appVersion = own(data, 'appVersion');
  return {
    appVersion: typeof appVersion === 'string' ? appVersion : null,
    project,
    sections: rowList(own(data, 'sections'), true),
    tasks: rowList(own(data, 'tasks'), true),
    dependencies: rowList(own(data, 'dependencies'), false),
    inspections: rowList(own(data, 'inspections'), false),
    applications: rowList(own(data, 'applications'), false),
    attachments: rowList(own(data, 'attachments'), false),
    attachmentFiles: pictureMap(own(data, 'attachmentFiles')),
    siteDayRecords: rowList(own(data, 'siteDayRecords'), false),
    baselines: rowList(own(data, 'baselines'), false),
  };
}

/** A file built in memory, seen as the import sees a file from disk. */
export function trustedProjectFile(file: ProjectFile): UntrustedProjectFile {
  return {
    appVersion: file.appVersion,
    project: file.project as unknown as FileRow,
    sections: file.sections as unknown as FileRow[],
    tasks: file.tasks as unknown as FileRow[],
    dependencies: file.dependencies as unknown as FileRow[],
    inspections: file.inspections as unknown as FileRow[],
    applications: file.applications as unknown as FileRow[],
    attachments: file.attachments as unknown as FileRow[],
    attachmentFiles: new Map(Object.entries(file.attachmentFiles)),
    siteDayRecords: file.siteDayRecords as unknown as FileRow[],
    baselines: file.baselines as unknown as FileRow[],
  };
}

const UNSAFE_FILE_NAME_CHARACTERS = /[\\/:*?"<>|]/g;
const FILE_NAME_MAX = 80;

/** A name fit for a file: path and wildcard characters become "_", cut to 80 code points. */
export function safeFileName(name: string): string {
  const replaced = name.replace(UNSAFE_FILE_NAME_CHARACTERS, '_');
  // Array.from splits by code point, so a cut never halves a surrogate pair.
  const points = Array.from(replaced);
  return points.length <= FILE_NAME_MAX ? replaced : points.slice(0, FILE_NAME_MAX).join('');
}

// String.fromCharCode takes its arguments on the stack; a bounded chunk keeps it safe.
const CHARS_PER_CALL = 32768;

/** Standard base64 with padding, encoded as one run over all bytes. */
export function encodeBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let i = 0; i < bytes.length; i += CHARS_PER_CALL) {
    parts.push(String.fromCharCode.apply(null, bytes.subarray(i, i + CHARS_PER_CALL) as unknown as number[]));
  }
  return btoa(parts.join(''));
}

const ALPHABET = new Uint8Array(128);
for (const c of 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/') ALPHABET[c.charCodeAt(0)] = 1;

/**
 * Standard alphabet in groups of four, where "=" may only end a group (one or two of them).
 * Files of earlier writers may hold several padded runs one after another; they are accepted
 * and decode as their concatenation.
 */
export function isBase64(text: string): boolean {
  if (text.length % 4 !== 0) return false;
  for (let i = 0; i < text.length; i += 4) {
    const a = text.charCodeAt(i);
    const b = text.charCodeAt(i + 1);
    const c = text.charCodeAt(i + 2);
    const d = text.charCodeAt(i + 3);
    if (!(a < 128 && ALPHABET[a]) || !(b < 128 && ALPHABET[b])) return false;
    if (c === 61) {
      if (d !== 61) return false;
    } else if (!(c < 128 && ALPHABET[c]) || !(d === 61 || (d < 128 && ALPHABET[d]))) {
      return false;
    }
  }
  return true;
}

export function decodeBase64(text: string): Uint8Array {
  if (!isBase64(text)) throw new Error(NOT_PROJECT_FILE_MESSAGE);
  // Each padded run is decoded on its own; an unpadded text is one run.
  const runs = text.includes('=') ? text.split(/(?<==)(?=[^=])/) : [text];
  const chunks = runs.map((run) => {
    const binary = atob(run);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  });
  if (chunks.length === 1) return chunks[0];
  const total = chunks.reduce((n, c) => n + c.length, 0);
  const joined = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    joined.set(chunk, at);
    at += chunk.length;
  }
  return joined;
}
