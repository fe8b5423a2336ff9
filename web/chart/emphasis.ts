// Emphasis bands: translucent bands over a period, a section, a task row or all note rows,
// stored as a JSON list in projects.emphasis. Reading never fails: entries that cannot be
// repaired are dropped.
import type { Project } from '../data/types';
import { hexTint } from './colorMath';

export type EmphasisKind = 'range' | 'section' | 'row' | 'note';

interface EmphasisBase {
  /** Unique within the list. */
  id: string;
  /** "#" and six hexadecimal digits. */
  color: string;
  /** Fill opacity, 0.05 … 0.8. */
  opacity: number;
  /** Hidden items stay in the list. */
  enabled: boolean;
  /** Caption, shown for ranges. */
  label: string | null;
}

export interface RangeEmphasis extends EmphasisBase {
  kind: 'range';
  /** First and last day, start ≤ end. */
  start: string;
  end: string;
}

export interface SectionEmphasis extends EmphasisBase {
  kind: 'section';
  sectionId: string;
}

export interface RowEmphasis extends EmphasisBase {
  kind: 'row';
  sectionId: string;
  /** The task name of the row. */
  rowName: string;
}

export interface NoteEmphasis extends EmphasisBase {
  kind: 'note';
}

export type Emphasis = RangeEmphasis | SectionEmphasis | RowEmphasis | NoteEmphasis;

/** Colour and opacity of a new emphasis, and the fallback for an invalid one. */
export const EMPHASIS_DEFAULTS: Readonly<Record<EmphasisKind, Readonly<{ color: string; opacity: number }>>> =
  Object.freeze({
    range: Object.freeze({ color: '#F59E0B', opacity: 0.18 }),
    section: Object.freeze({ color: '#3B82F6', opacity: 0.14 }),
    row: Object.freeze({ color: '#10B981', opacity: 0.2 }),
    note: Object.freeze({ color: '#0EA5E9', opacity: 0.22 }),
  });

export const MIN_EMPHASIS_OPACITY = 0.05;
export const MAX_EMPHASIS_OPACITY = 0.8;

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;
const DATE_TEXT = /^\d{4}-\d{2}-\d{2}$/;

function isKind(value: unknown): value is EmphasisKind {
  return value === 'range' || value === 'section' || value === 'row' || value === 'note';
}

function randomBase36(length: number): string {
  let text = '';
  for (let i = 0; i < length; i++) text += Math.floor(Math.random() * 36).toString(36);
  return text;
}

function nonEmptyText(value: unknown): value is string {
  return typeof value === 'string' && value !== '';
}

/** A finite number (else the default), clamped to 0.05 … 0.8. */
export function clampOpacity(value: unknown, fallback: number): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? value : fallback;
  return Math.min(Math.max(n, MIN_EMPHASIS_OPACITY), MAX_EMPHASIS_OPACITY);
}

/**
 * An emphasis repaired where it can be (colour, opacity, id, label) and holding only the
 * fields of its kind; null when its kind or the fields that place it are missing.
 */
export function normalizeEmphasis(value: unknown): Emphasis | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (!isKind(v.kind)) return null;
  const kind = v.kind;
  const defaults = EMPHASIS_DEFAULTS[kind];
  const color = typeof v.color === 'string' && HEX_COLOR.test(v.color.trim()) ? v.color.trim() : defaults.color;
  // Fields in stored order: id, kind, the common fields, then the kind's own.
  const id = nonEmptyText(v.id) ? v.id : 'e' + randomBase36(8);
  const common: Omit<EmphasisBase, 'id'> = {
    color,
    opacity: clampOpacity(v.opacity, defaults.opacity),
    enabled: v.enabled !== false,
    label: typeof v.label === 'string' && v.label.trim() !== '' ? v.label.trim() : null,
  };
  switch (kind) {
    case 'range': {
      const { start, end } = v;
      if (typeof start !== 'string' || typeof end !== 'string' || !DATE_TEXT.test(start) || !DATE_TEXT.test(end)) {
        return null;
      }
      return start > end ? { id, kind, ...common, start: end, end: start } : { id, kind, ...common, start, end };
    }
    case 'section':
      return nonEmptyText(v.sectionId) ? { id, kind, ...common, sectionId: v.sectionId } : null;
    case 'row':
      return nonEmptyText(v.sectionId) && nonEmptyText(v.rowName)
        ? { id, kind, ...common, sectionId: v.sectionId, rowName: v.rowName }
        : null;
    case 'note':
      return { id, kind, ...common };
  }
}

function normalizeAll(list: readonly unknown[]): Emphasis[] {
  const result: Emphasis[] = [];
  for (const item of list) {
    const e = normalizeEmphasis(item);
    if (e) result.push(e);
  }
  return result;
}

/** The stored list; an empty list for nothing, unreadable JSON or anything but a list. */
export function parseEmphases(text: string | null | undefined): Emphasis[] {
  if (!text) return [];
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    return [];
  }
  return Array.isArray(data) ? normalizeAll(data) : [];
}

export function serializeEmphases(list: readonly unknown[]): string {
  return JSON.stringify(normalizeAll(list));
}

export function emphasesOf(project: Pick<Project, 'emphasis'>): Emphasis[] {
  return parseEmphases(project.emphasis);
}

/** A new, enabled emphasis in its kind's default colour, with the given fields laid over it. */
export function newEmphasis(kind: EmphasisKind, extra: Record<string, unknown> = {}): Emphasis | null {
  const defaults = EMPHASIS_DEFAULTS[kind];
  return normalizeEmphasis({
    id: 'e' + Date.now().toString(36) + randomBase36(4),
    kind,
    color: defaults.color,
    opacity: defaults.opacity,
    enabled: true,
    ...extra,
  });
}

export function emphasisFill(e: Pick<Emphasis, 'color' | 'opacity'>): string {
  return hexTint(e.color, e.opacity);
}

/** The band's outline: more opaque than its fill, never fully. */
export function emphasisStroke(e: Pick<Emphasis, 'color' | 'opacity'>): string {
  return hexTint(e.color, Math.min(0.35 + e.opacity, 0.95));
}
