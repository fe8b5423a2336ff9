// Shared pieces of the schedule-basis workbook: colours, text helpers and the four row writers
// that give every sheet the same look. Only exceljs types are imported here, so the writer
// library stays out of any chunk that uses these helpers without writing a workbook.

import type { Alignment, Borders, Cell, CellValue, Fill, Font, Worksheet } from 'exceljs';
import { setColumnWidths } from './sheetColumns';

export const BASIS_COLORS = {
  navy: 'FF042C53',
  white: 'FFFFFFFF',
  slate100: 'FFF1F5F9',
  red: 'FFDC2626',
  green: 'FF047857',
  amber: 'FFB45309',
} as const;

export const NOTE_COLOR = 'FF475569';
export const REMOVED_TASK_COLOR = 'FF94A3B8';
export const BORDER_COLOR = 'FFCBD5E1';
export const WORKBOOK_FONT = '游ゴシック';

export const WEEKDAY_LABELS = ['日', '月', '火', '水', '木', '金', '土'] as const;

/** "2025-04-01" → "2025/04/01"; nothing gives the empty text. */
export function slashDate(iso: string | null | undefined): string {
  return iso ? iso.replace(/-/g, '/') : '';
}

/** "2025-04" → "2025年4月". */
export function monthLabel(ym: string): string {
  const [year, month] = ym.split('-');
  return `${year}年${Number(month)}月`;
}

/** The weekday label of a "YYYY-MM-DD" date, read as a calendar day whatever the time zone. */
export function weekdayLabel(iso: string): string {
  return WEEKDAY_LABELS[new Date(`${iso.slice(0, 10)}T00:00:00Z`).getUTCDay()];
}

/** The calendar day `days` after a "YYYY-MM-DD" date. */
export function isoPlusDays(iso: string, days: number): string {
  const d = new Date(`${iso}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return d.toISOString().slice(0, 10);
}

/** "3 日遅れ", "2 日早まり", "変わらず", or "—" without a shift. */
export function endShiftText(shift: number | null): string {
  if (shift === null) return '—';
  if (shift > 0) return `${shift} 日遅れ`;
  if (shift < 0) return `${-shift} 日早まり`;
  return '変わらず';
}

export function judgeColor(met: boolean): string {
  return met ? BASIS_COLORS.green : BASIS_COLORS.red;
}

export function font(fields: Partial<Font> = {}): Partial<Font> {
  return { name: WORKBOOK_FONT, size: 10, ...fields };
}

export function solidFill(argb: string): Fill {
  return { type: 'pattern', pattern: 'solid', fgColor: { argb } };
}

const thinSide = { style: 'thin', color: { argb: BORDER_COLOR } } as const;
export const thinBorder: Partial<Borders> = { top: thinSide, left: thinSide, bottom: thinSide, right: thinSide };

/** Merges columns 1..lastColumn of a row (when more than one) and returns the cells of the range. */
function mergedCells(sheet: Worksheet, row: number, lastColumn: number): Cell[] {
  if (lastColumn > 1) sheet.mergeCells(row, 1, row, lastColumn);
  const cells: Cell[] = [];
  for (let c = 1; c <= lastColumn; c++) cells.push(sheet.getCell(row, c));
  return cells;
}

export function writeSheetTitle(sheet: Worksheet, row: number, text: string, lastColumn: number): void {
  const cells = mergedCells(sheet, row, lastColumn);
  cells[0].value = text;
  for (const cell of cells) {
    cell.font = font({ size: 14, bold: true, color: { argb: BASIS_COLORS.navy } });
    cell.alignment = { vertical: 'middle' };
    cell.border = thinBorder;
  }
  sheet.getRow(row).height = 26;
}

export function noteRowHeight(text: string): number {
  return Math.max(15, Math.ceil(text.length / 70) * 14);
}

export function writeNote(
  sheet: Worksheet,
  row: number,
  text: string,
  lastColumn: number,
  color: string = NOTE_COLOR,
  bold = false,
): void {
  const cells = mergedCells(sheet, row, lastColumn);
  cells[0].value = text;
  for (const cell of cells) {
    cell.font = font({ size: 9, bold, color: { argb: color } });
    cell.alignment = { vertical: 'top', wrapText: true };
  }
  sheet.getRow(row).height = noteRowHeight(text);
}

/** A heading merged over columns 1..lastColumn in the header style (bold 11 white on navy). */
export function writeGroupHeading(sheet: Worksheet, row: number, text: string, lastColumn: number): void {
  const cells = mergedCells(sheet, row, lastColumn);
  cells[0].value = text;
  for (const cell of cells) {
    cell.font = font({ size: 11, bold: true, color: { argb: BASIS_COLORS.white } });
    cell.fill = solidFill(BASIS_COLORS.navy);
    cell.alignment = { vertical: 'middle' };
    cell.border = thinBorder;
  }
}

export function writeHeaderRow(sheet: Worksheet, row: number, captions: readonly string[]): void {
  captions.forEach((caption, i) => {
    const cell = sheet.getCell(row, i + 1);
    cell.value = caption;
    cell.font = font({ bold: true, color: { argb: BASIS_COLORS.white } });
    cell.fill = solidFill(BASIS_COLORS.navy);
    cell.alignment = { horizontal: 'center', vertical: 'middle', wrapText: true };
    cell.border = thinBorder;
  });
  sheet.getRow(row).height = 30;
}

export type DataValue = string | number | null | undefined;

export interface DataRowOptions {
  bold?: boolean;
  fill?: string;
}

/** Writes the values from column 1 and returns the row's cells for further styling. */
export function writeDataRow(
  sheet: Worksheet,
  row: number,
  values: readonly DataValue[],
  options: DataRowOptions = {},
): Cell[] {
  return values.map((value, i) => {
    const cell = sheet.getCell(row, i + 1);
    const written: CellValue = value ?? '';
    cell.value = written;
    cell.font = font({ bold: !!options.bold });
    const alignment: Partial<Alignment> = {
      vertical: 'middle',
      horizontal: typeof written === 'number' ? 'right' : 'left',
      wrapText: true,
    };
    cell.alignment = alignment;
    cell.border = thinBorder;
    if (options.fill) cell.fill = solidFill(options.fill);
    return cell;
  });
}

/** Bold 10 in a colour, keeping the rest of the cell's style. */
export function emphasize(cell: Cell, color: string): void {
  cell.font = font({ bold: true, color: { argb: color } });
}

export interface SheetLayout {
  orientation: 'portrait' | 'landscape';
  widths: readonly number[];
  /** Columns and rows kept in view while scrolling. */
  frozen?: { columns: number; rows: number };
  hideGridLines?: boolean;
  fitToWidth?: number;
  printTitlesRow?: string;
}

/** A4, fit to page with no limit in height, plus the sheet's own orientation, widths and view. */
export function layOutSheet(sheet: Worksheet, layout: SheetLayout): void {
  sheet.pageSetup.paperSize = 9;
  sheet.pageSetup.orientation = layout.orientation;
  sheet.pageSetup.fitToPage = true;
  sheet.pageSetup.fitToHeight = 0;
  if (layout.fitToWidth !== undefined) sheet.pageSetup.fitToWidth = layout.fitToWidth;
  if (layout.printTitlesRow) sheet.pageSetup.printTitlesRow = layout.printTitlesRow;
  setColumnWidths(sheet, layout.widths);
  if (layout.frozen) {
    sheet.views = [{ state: 'frozen', xSplit: layout.frozen.columns, ySplit: layout.frozen.rows, showGridLines: !layout.hideGridLines }];
  } else if (layout.hideGridLines) {
    sheet.views = [{ showGridLines: false }];
  }
}
