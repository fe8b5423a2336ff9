import { beforeAll, describe, expect, it } from 'vitest';
import type { Workbook, Worksheet } from 'exceljs';
import { buildProjectWorkbook, projectWorkbookFileName } from '../../../web/output/projectExcel';
import { detailDays, leftOutDaysNotice, monthRuns } from '../../../web/output/projectDetailSheet';
import { pictureSize } from '../../../web/output/projectSummarySheets';
import { buildBasisWorkbook } from '../../../web/output/basisExcel';
import { buildScheduleBasisReport } from '../../../web/schedule/basisReport';
import { dayNumberIso, isoDayNumber } from '../../../web/rules';
import { roundTrip, basisInput } from './basisFixtures';
import { project, tinyPng, workbookInput } from './projectExcelFixtures';

const today = new Date(2025, 5, 11);

async function saved(fields: Parameters<typeof workbookInput>[0] = {}, image = true): Promise<Workbook> {
  const book = await buildProjectWorkbook(workbookInput(fields), image ? { buffer: tinyPng, width: 2400, height: 600 } : null, { today });
  return roundTrip(book);
}

function rowOf(sheet: Worksheet, column: number, text: string): number {
  for (let r = 1; r <= sheet.rowCount; r++) if (sheet.getCell(r, column).value === text) return r;
  throw new Error(`no row with ${text}`);
}

describe('project workbook read back from its bytes', () => {
  let book: Workbook;
  beforeAll(async () => {
    book = await saved();
  });

  it('has the six sheets in order with the writer properties', () => {
    expect(book.worksheets.map((s) => s.name)).toEqual(['サマリ', '設定', '詳細工程表', '申請・検査一覧', 'S字進捗データ', '半月出来高表']);
    expect(book.creator).toBe('Plinvoro');
    expect(book.company).toBe('Varumbo');
  });

  it('writes the summary: title, facts, progress boxes and the picture', () => {
    const sheet = book.getWorksheet('サマリ')!;
    expect(sheet.getCell('A1').value).toBe('工　程　表');
    expect(sheet.getCell('A1').font).toMatchObject({ name: '游ゴシック', size: 22, bold: true, color: { argb: 'FF042C53' } });
    expect(sheet.getCell('N1').isMerged).toBe(true);
    expect(sheet.getCell('B3').value).toBe('駅前/ビル:新築');
    expect(sheet.getCell('I4').value).toBe('はい');
    expect(sheet.getCell('I5').value).toBe('—');
    expect(sheet.getCell('B7').value).toBe('月〜金');
    expect(sheet.getCell('I7').value).toBe('2025-06-11');
    expect(sheet.getCell('D10').value).toBe('完了タスク：1 / 7（14%）');
    expect(sheet.getCell('D10').fill).toMatchObject({ fgColor: { argb: 'FFEF9F27' } });
    expect(sheet.getCell('O10').isMerged).toBe(true);
    expect(sheet.getColumn(1).width).toBe(10);
    expect(sheet.pageSetup).toMatchObject({ orientation: 'landscape', paperSize: 9, fitToPage: true });
    expect(sheet.views[0].showGridLines).toBe(false);
    const images = sheet.getImages();
    expect(images).toHaveLength(1);
    expect(images[0].range.tl.nativeRow).toBe(12);
    // Half of 2400 x 600 is 1200 x 300, scaled to 1000 px wide.
    expect(pictureSize(2400, 600)).toEqual({ width: 1000, height: 250 });
  });

  it('writes the settings sheet with dashes for missing values', () => {
    const sheet = book.getWorksheet('設定')!;
    expect(sheet.getCell('A1').value).toBe('Plinvoro 工程表');
    expect(sheet.getCell('B6').value).toBe('—');
    expect(sheet.getCell('A18').value).toBe('出力日');
    expect(sheet.getCell('B17').value).toBe(1);
    expect([sheet.getColumn(1).width, sheet.getColumn(2).width]).toEqual([20, 50]);
  });

  it('lays out the day grid: widths, frozen panes, print titles, month merges and the baseline note', () => {
    const sheet = book.getWorksheet('詳細工程表')!;
    expect([1, 2, 3, 4, 5, 6, 35].map((c) => sheet.getColumn(c).width)).toEqual([18, 28, 12, 12, 6, 3, 3]);
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', xSplit: 5, ySplit: 2 });
    expect(sheet.pageSetup).toMatchObject({ fitToWidth: 0, fitToHeight: 1, printTitlesRow: '1:2', printTitlesColumn: 'A:E' });
    // June 2..30 fills F..AH; the single July day in AI stands alone.
    expect(sheet.getCell('F1').value).toBe('2025年6月');
    expect(sheet.getCell('AH1').isMerged).toBe(true);
    expect(sheet.getCell('AI1').value).toBe('2025年7月');
    expect(sheet.getCell('AI1').isMerged).toBe(false);
    expect(sheet.getCell('F1').font).toMatchObject({ bold: true, size: 10 });
    // The legend keeps its own style after the row's style pass.
    expect(sheet.getCell('A1').value).toBe('紫の上罫線＝基準工程「当初」（2025/05/20 保存）の期間');
    expect(sheet.getCell('A1').font).toMatchObject({ size: 9, bold: true, color: { argb: 'FF6D28D9' } });
    // Day numbers: Saturday 7 June in blue, Sunday 8 June in red on the holiday colour.
    expect(sheet.getCell('K2').value).toBe(7);
    expect(sheet.getCell('K2').font).toMatchObject({ bold: true, color: { argb: 'FF3B82F6' } });
    expect(sheet.getCell('L2').fill).toMatchObject({ fgColor: { argb: 'FFFEE2E2' } });
  });

  it('draws sections, groups, bars, closed-day patterns and the baseline line', () => {
    const sheet = book.getWorksheet('詳細工程表')!;
    // The category name, not the section's label; an unknown category by its id.
    expect(sheet.getCell('A3').value).toBe('基礎工事');
    expect(sheet.getCell('A3').fill).toMatchObject({ fgColor: { argb: 'FF1B4F72' } });
    expect(sheet.getCell(rowOf(sheet, 1, '工種 #99'), 1).fill).toMatchObject({ fgColor: { argb: 'FF042C53' } });
    const work = rowOf(sheet, 2, '掘削');
    expect([3, 4, 5].map((c) => sheet.getCell(work, c).value)).toEqual(['2025-06-06', '2025-06-09', 2]);
    // Friday 6 June solid amber, the weekend hatched over the holiday/weekend colour.
    expect(sheet.getCell(work, 10).fill).toMatchObject({ pattern: 'solid', fgColor: { argb: 'FFF59E0B' } });
    expect(sheet.getCell(work, 11).fill).toMatchObject({ pattern: 'gray125', fgColor: { argb: 'FFF59E0B' }, bgColor: { argb: 'FFF1F5F9' } });
    expect(sheet.getCell(work, 6).border.top).toMatchObject({ style: 'medium', color: { argb: 'FF6D28D9' } });
    const group = rowOf(sheet, 2, '⚡ 配筋（×3）');
    expect(sheet.getCell(group, 2).font).toMatchObject({ bold: true, color: { argb: 'FFDC2626' } });
    expect([3, 4, 5].map((c) => sheet.getCell(group, c).value)).toEqual(['2025-06-10', '2025-06-12', 3]);
    expect(sheet.getCell(group, 16).fill).toMatchObject({ fgColor: { argb: 'FF65A30D' } });
    expect(sheet.getCell(rowOf(sheet, 2, '道路使用許可'), 6).fill).toMatchObject({ fgColor: { argb: 'FFDB2777' } });
    // Plain day cells take their look from the column: Sunday 8 June on the holiday colour.
    expect(sheet.getColumn(12).style).toMatchObject({ fill: { fgColor: { argb: 'FFFEE2E2' } }, border: { top: { color: { argb: 'FFE2E8F0' } } } });
    expect((sheet.getColumn(13).style.fill as { pattern?: string } | undefined)?.pattern ?? 'none').toBe('none');
  });

  it('tints a custom Saturday colour written without "#" at 22 %, as the chart does', async () => {
    const sheet = (await saved({ dayHighlight: { sat: 'F59E0B' } })).getWorksheet('詳細工程表')!;
    // Saturday 7 June: amber at 22 % over white, not full strength.
    expect(sheet.getColumn(11).style.fill).toMatchObject({ fgColor: { argb: 'FFFDEAC9' } });
  });

  it('lists applications and inspections and keeps a formula-like name as text', () => {
    const sheet = book.getWorksheet('申請・検査一覧')!;
    expect(sheet.getRow(1).values).toEqual([, '種別', '名称', '工種', '開始日', '終了日', '審査日数', '担当', '状態']);
    expect(sheet.getRow(2).values).toEqual([, '申請', '道路使用許可', '基礎工事', '2025-06-02', '2025-06-03', 7, '山田', '未着手']);
    expect(sheet.getCell('A2').fill).toMatchObject({ fgColor: { argb: 'FFDB2777' } });
    expect(sheet.getCell('A3').value).toBe('検査');
    const formula = sheet.getCell('B4');
    expect(formula.value).toBe('=HYPERLINK("http://x","y")');
    expect(formula.type).toBe(3); // string, not a formula or hyperlink
  });

  it('writes the S-curve data and the half-month table with their formats', () => {
    const curve = book.getWorksheet('S字進捗データ')!;
    expect(curve.getCell('A2').value).toBe('2025-06-02');
    const last = curve.getRow(curve.rowCount).values as unknown[];
    // The curves run to the last task's end.
    expect(last[1]).toBe('2025-06-20');
    expect(last[2]).toBe(100);
    const half = book.getWorksheet('半月出来高表')!;
    expect(half.views[0]).toMatchObject({ xSplit: 1, ySplit: 2 });
    expect([half.getCell('B1').value, half.getCell('C1').isMerged, half.getCell('B2').value, half.getCell('C2').value]).toEqual([
      '2025年6月', true, '上', '下',
    ]);
    expect(half.getCell('B5').numFmt).toBe('0.0');
    expect(half.getCell('C5').value).toBe(100);
    expect(half.getCell('B7').numFmt).toBe('+0.0;-0.0;0.0');
    expect(half.getColumn(2).width).toBe(9);
  });
});

describe('project workbook edge cases', () => {
  it('says so on the summary when the picture failed', async () => {
    const sheet = (await saved({}, false)).getWorksheet('サマリ')!;
    expect(sheet.getCell('A12').value).toBe('ガントチャートの画像生成に失敗しました。詳細工程表シートをご参照ください。');
    expect(sheet.getCell('N15').isMerged).toBe(true);
    expect(sheet.getImages()).toHaveLength(0);
  });

  it.each([
    ['no end anywhere: start + 60 days', { planned_end: null }, 61, null],
    ['a short project still shows 30 days', { planned_end: '2025-06-11' }, 30, null],
    ['the last day that fits', { start_date: '2025-01-01', planned_end: dayNumberIso(isoDayNumber('2025-01-01') + 16378) }, 16379, null],
    ['one day more', { start_date: '2025-01-01', planned_end: dayNumberIso(isoDayNumber('2025-01-01') + 16379) }, 16379, 1],
  ])('day columns: %s', (_, fields, count, leftOut) => {
    const days = detailDays({ ...project, ...fields }, []);
    expect([days.count, days.leftOut?.count ?? null]).toEqual([count, leftOut]);
    expect(leftOutDaysNotice(days) === null).toBe(leftOut === null);
  });

  it('splits months into runs and names the default file safely', () => {
    expect(monthRuns(isoDayNumber('2025-06-29'), 4)).toEqual([[0, 1, '2025年6月'], [2, 3, '2025年7月']]);
    expect(projectWorkbookFileName({ name: 'a/b:c' }, '2025-06-11')).toBe('a_b_c_工程表_2025-06-11.xlsx');
    expect(projectWorkbookFileName({ name: 'x'.repeat(100) }, '2025-06-11')).toBe('x'.repeat(80) + '_工程表_2025-06-11.xlsx');
  });

  it('keeps the basis workbook widths of exactly 9 in the file', async () => {
    const input = basisInput();
    const back = await roundTrip(await buildBasisWorkbook(buildScheduleBasisReport(input), { project: input.project, todayISO: input.todayISO }));
    const widths = (name: string, columns: number[]) => columns.map((c) => back.getWorksheet(name)!.getColumn(c).width);
    expect(widths('作業ごとの根拠', [7, 13, 14, 16])).toEqual([9, 9, 9, 9]);
    expect(widths('週休2日（月別）', [2, 5])).toEqual([9, 9]);
    expect(widths('基準工程との比較', [3])).toEqual([9]);
  });
});
