// Read-only Map and Set views over per-task values kept in arrays by task number. A pass over
// thousands of tasks fills a typed array; the views answer by id through the one id → number
// map the pass already had, instead of filling a Map and a Set of their own.

export class IndexedValues implements ReadonlyMap<string, number> {
  constructor(
    private readonly indexOf: ReadonlyMap<string, number>,
    private readonly byIndex: ArrayLike<number>,
  ) {}

  get size(): number {
    return this.indexOf.size;
  }

  get(id: string): number | undefined {
    const i = this.indexOf.get(id);
    return i === undefined ? undefined : this.byIndex[i];
  }

  has(id: string): boolean {
    return this.indexOf.has(id);
  }

  *entries(): MapIterator<[string, number]> {
    for (const [id, i] of this.indexOf) yield [id, this.byIndex[i]];
  }

  keys(): MapIterator<string> {
    return this.indexOf.keys();
  }

  *values(): MapIterator<number> {
    for (const i of this.indexOf.values()) yield this.byIndex[i];
  }

  forEach(callback: (value: number, id: string, map: ReadonlyMap<string, number>) => void, thisArg?: unknown): void {
    for (const [id, i] of this.indexOf) callback.call(thisArg, this.byIndex[i], id, this);
  }

  [Symbol.iterator](): MapIterator<[string, number]> {
    return this.entries();
  }
}

/** The ids whose value is zero. */
export class IndexedZeros implements ReadonlySet<string> {
  constructor(
    private readonly indexOf: ReadonlyMap<string, number>,
    private readonly byIndex: ArrayLike<number>,
  ) {}

  get size(): number {
    let count = 0;
    for (const i of this.indexOf.values()) if (this.byIndex[i] === 0) count++;
    return count;
  }

  has(id: string): boolean {
    const i = this.indexOf.get(id);
    return i !== undefined && this.byIndex[i] === 0;
  }

  *keys(): SetIterator<string> {
    for (const [id, i] of this.indexOf) if (this.byIndex[i] === 0) yield id;
  }

  values(): SetIterator<string> {
    return this.keys();
  }

  *entries(): SetIterator<[string, string]> {
    for (const id of this.keys()) yield [id, id];
  }

  forEach(callback: (value: string, key: string, set: ReadonlySet<string>) => void, thisArg?: unknown): void {
    for (const id of this.keys()) callback.call(thisArg, id, id, this);
  }

  [Symbol.iterator](): SetIterator<string> {
    return this.keys();
  }
}
