// Column widths that survive the trip to the file. exceljs drops the width of a column whose
// width equals its own default of 9, so spreadsheet programs would show their own default there;
// every width set through here is marked as custom and always written.
import type { Worksheet } from 'exceljs';

export function setColumnWidth(sheet: Worksheet, column: number, width: number): void {
  const col = sheet.getColumn(column);
  col.width = width;
  Object.defineProperty(col, 'isCustomWidth', { value: true, configurable: true });
}

/** Widths of consecutive columns from `firstColumn` (1-based). */
export function setColumnWidths(sheet: Worksheet, widths: readonly number[], firstColumn = 1): void {
  widths.forEach((width, i) => setColumnWidth(sheet, firstColumn + i, width));
}
