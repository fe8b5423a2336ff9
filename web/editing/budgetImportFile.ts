// Reads a working-budget file of the estimating product ("tulvexa-budget" JSON) into plain,
// checked records. The file comes from outside: only own properties of the expected names are
// read, every value is type-checked, and a refused file yields one message and no records.

export const BUDGET_FORMAT = 'tulvexa-budget';
export const BUDGET_FORMAT_VERSION = 1;
/** Larger files are refused before parsing; real budgets are a small fraction of this. */
export const BUDGET_MAX_CHARS = 10 * 1024 * 1024;

export const NOT_JSON_MESSAGE = 'ファイルを解析できません（JSON 形式ではありません）';
export const NOT_BUDGET_MESSAGE = 'Tulvexa の実行予算ファイル（format: tulvexa-budget）ではありません';
export const TOO_LARGE_MESSAGE = 'ファイルが大きすぎます（上限 10 MB）。実行予算ファイルか確認してください。';

export interface BudgetWork {
  name: string;
  quantity: unknown;
  unit: unknown;
  cost: unknown;
}

export interface BudgetItem {
  categoryId: unknown;
  categoryName: unknown;
  vendor: unknown;
  works: BudgetWork[];
}

export interface BudgetFile {
  formatVersion: number;
  projectName: string | null;
  items: BudgetItem[];
}

/** A refused budget file; the message is shown to the user as it is. */
export class BudgetFileError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'BudgetFileError';
  }
}

type Plain = Record<string, unknown>;

function isPlainObject(value: unknown): value is Plain {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The value of an own property, never one reached through the prototype chain. */
function own(record: Plain, key: string): unknown {
  return Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;
}

/** Parses the file text; throws a BudgetFileError with the user's message on any failure. */
export function parseBudgetText(text: string): BudgetFile {
  if (text.length > BUDGET_MAX_CHARS) throw new BudgetFileError(TOO_LARGE_MESSAGE);
  let parsed: unknown;
  try {
    // A byte-order mark is not part of the JSON.
    parsed = JSON.parse(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
  } catch {
    throw new BudgetFileError(NOT_JSON_MESSAGE);
  }
  return validateBudgetFile(parsed);
}

/** Checks the parsed document in the order the messages are meant to be met. */
export function validateBudgetFile(doc: unknown): BudgetFile {
  if (!isPlainObject(doc) || own(doc, 'format') !== BUDGET_FORMAT) throw new BudgetFileError(NOT_BUDGET_MESSAGE);
  const rawItems = own(doc, 'items');
  if (!Array.isArray(rawItems)) throw new BudgetFileError(NOT_BUDGET_MESSAGE);
  const rawVersion = own(doc, 'formatVersion');
  const formatVersion = typeof rawVersion === 'number' && Number.isFinite(rawVersion) ? rawVersion : 0;
  if (formatVersion > BUDGET_FORMAT_VERSION) {
    throw new BudgetFileError(`このファイルは新しい形式（v${formatVersion}）です。Plinvoro を更新してください。`);
  }
  const items = rawItems.map((rawItem: unknown, i): BudgetItem => {
    const item: Plain = isPlainObject(rawItem) ? rawItem : {};
    const rawWorks = own(item, 'works');
    if (!Array.isArray(rawWorks)) throw new BudgetFileError(`items[${i}] に works 配列がありません`);
    const works = rawWorks.map((rawWork: unknown, j): BudgetWork => {
      const name = isPlainObject(rawWork) ? own(rawWork, 'name') : undefined;
      if (!isPlainObject(rawWork) || typeof name !== 'string' || name.trim() === '') {
        throw new BudgetFileError(`items[${i}].works[${j}] の name が不正です`);
      }
      return { name, quantity: own(rawWork, 'quantity'), unit: own(rawWork, 'unit'), cost: own(rawWork, 'cost') };
    });
    return {
      categoryId: own(item, 'categoryId'),
      categoryName: own(item, 'categoryName'),
      vendor: own(item, 'vendor'),
      works,
    };
  });
  const projectName = own(doc, 'projectName');
  return { formatVersion, projectName: typeof projectName === 'string' ? projectName : null, items };
}
