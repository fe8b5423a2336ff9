// Shared pieces of the project workbook: colours, borders, the header style, colour conversions
// and labels. Only exceljs types are imported, so the writer library stays in its own chunk.
import type { Borders, Cell, CellValue, Fill, Font, Worksheet } from 'exceljs';
import { toHexColor } from '../chart/decorations';
import { WORKBOOK_FONT } from './basisSheetKit';

export const WORKBOOK_COLORS = {
  navy: 'FF042C53',
  gold: 'FFEF9F27',
  amber: 'FFF59E0B',
  pink: 'FFDB2777',
  violet: 'FF9333EA',
  lime: 'FF65A30D',
  note: 'FFBAE6FD',
  red: 'FFDC2626',
  slate500: 'FF64748B',
  slate100: 'FFF1F5F9',
  slate50: 'FFF8FAFC',
  white: 'FFFFFFFF',
  weekend: 'FFF1F5F9',
  holiday: 'FFFEE2E2',
} as const;

export const SATURDAY_NUMBER_COLOR = 'FF3B82F6';
export const POSITIVE_DIFF_COLOR = 'FF166534';

const side = (argb: string) => ({ style: 'thin', color: { argb } }) as const;
const allSides = (argb: string): Partial<Borders> => ({ top: side(argb), left: side(argb), bottom: side(argb), right: side(argb) });
export const thinBorder: Partial<Borders> = allSides('FFCBD5E1');
export const lightBorder: Partial<Borders> = allSides('FFE2E8F0');

export function font(fields: Partial<Font> = {}): Partial<Font> {
  return { name: WORKBOOK_FONT, size: 11, ...fields };
}

export function solidFill(argb: string): Fill {
  return { type: 'pattern', pattern: 'solid', fgColor: { argb } };
}

/** Bold 11 white on navy, centred, thin border. */
export function styleHeader(cell: Cell): void {
  cell.font = font({ bold: true, color: { argb: WORKBOOK_COLORS.white } });
  cell.fill = solidFill(WORKBOOK_COLORS.navy);
  cell.alignment = { horizontal: 'center', vertical: 'middle' };
  cell.border = thinBorder;
}

/** "#rrggbb" (or any CSS colour the chart understands) → "FFRRGGBB"; null for nothing. */
export function argbOf(colour: string | null | undefined): string | null {
  if (!colour) return null;
  const hex = /^#[0-9a-fA-F]{6}$/.test(colour) ? colour : toHexColor(colour);
  return hex && /^#[0-9a-fA-F]{6}$/.test(hex) ? 'FF' + hex.slice(1).toUpperCase() : null;
}

/** A section's header colour as ARGB: "#rrggbb" gets "FF", eight digits stay, anything else navy. */
export function sectionArgb(colorHeader: string | null | undefined): string {
  const c = (colorHeader ?? '').trim();
  if (/^#[0-9a-fA-F]{6}$/.test(c)) return 'FF' + c.slice(1).toUpperCase();
  if (/^#?[0-9a-fA-F]{8}$/.test(c)) return c.replace('#', '').toUpperCase();
  return WORKBOOK_COLORS.navy;
}

export function projectTypeLabel(type: string): string {
  return ({ building: '建築', civil: '土木', both: '建築+土木' } as Record<string, string>)[type] ?? type;
}

export function taskStatusLabel(status: string): string {
  return ({ pending: '未着手', active: '進行中', completed: '完了', delayed: '遅延' } as Record<string, string>)[status] ?? status;
}

export const yesNo = (flag: unknown) => (flag ? 'はい' : 'いいえ');

/**
 * A value from the user's data as a cell value: numbers stay numbers, everything else becomes
 * plain text, so a name such as "=HYPERLINK(…)" is never read as a formula or a link.
 */
export function plain(value: string | number | null | undefined): CellValue {
  if (typeof value === 'number') return Number.isFinite(value) ? value : '';
  return value == null ? '' : String(value);
}

/** Landscape A4, fit to page. */
export function a4LandscapeFit(sheet: Worksheet): void {
  sheet.pageSetup.orientation = 'landscape';
  sheet.pageSetup.paperSize = 9;
  sheet.pageSetup.fitToPage = true;
}
