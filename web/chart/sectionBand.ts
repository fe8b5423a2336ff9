// Colour of the section header bands in print and in the workbook (the screen always shows
// each section in its own colour). Stored per project (projects.section_band) with the last
// choice made on any project as the fallback.
import type { Project } from '../data/types';
import { readLocalSetting, writeLocalSetting } from './localSettings';

export interface SectionBandSetting {
  /** "solid": one colour for every section; "section": each section's color_header. */
  mode: 'solid' | 'section';
  /** "#RRGGBB", used in solid mode. */
  color: string;
}

export const defaultSectionBand: Readonly<SectionBandSetting> = Object.freeze({ mode: 'solid', color: '#000000' });

export const SECTION_BAND_STORAGE_KEY = 'plinvoro.sectionBand';

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** A setting with a known mode (an invalid colour becomes black), else null. */
export function normalizeSectionBand(value: unknown): SectionBandSetting | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (v.mode !== 'solid' && v.mode !== 'section') return null;
  const color = typeof v.color === 'string' && HEX_COLOR.test(v.color.trim()) ? v.color.trim() : '#000000';
  return { mode: v.mode, color };
}

export function parseSectionBand(text: string | null | undefined): SectionBandSetting | null {
  if (!text) return null;
  try {
    return normalizeSectionBand(JSON.parse(text));
  } catch {
    return null;
  }
}

/** JSON with the keys mode and color in this order. */
export function serializeSectionBand(setting: SectionBandSetting): string {
  return JSON.stringify({ mode: setting.mode, color: setting.color });
}

/** The last choice made on any project, else the default. */
export function readLocalSectionBand(): SectionBandSetting {
  return parseSectionBand(readLocalSetting(SECTION_BAND_STORAGE_KEY)) ?? { ...defaultSectionBand };
}

export function saveLocalSectionBand(setting: SectionBandSetting): void {
  writeLocalSetting(SECTION_BAND_STORAGE_KEY, serializeSectionBand(setting));
}

/** The project's own setting, else the last local choice. */
export function sectionBandOf(project: Pick<Project, 'section_band'>): SectionBandSetting {
  return parseSectionBand(project.section_band) ?? readLocalSectionBand();
}

export function sectionBandColor(setting: SectionBandSetting, sectionColor: string): string {
  return setting.mode === 'section' ? sectionColor : setting.color;
}
