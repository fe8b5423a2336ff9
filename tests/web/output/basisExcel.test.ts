import { beforeAll, describe, expect, it } from 'vitest';
import type { Workbook, Worksheet } from 'exceljs';
import { basisCautions, basisFileName, buildBasisWorkbook } from '../../../web/output/basisExcel';
import { monthLabel, slashDate } from '../../../web/output/basisSheetKit';
import { buildScheduleBasisReport } from '../../../web/schedule/basisReport';
import type { ScheduleBasisInput } from '../../../web/schedule/analysisTypes';
import { dated, link } from '../schedule/fixtures';
import { basisInput, project, roundTrip, todayISO } from './basisFixtures';

async function workbookOf(input: ScheduleBasisInput): Promise<Workbook> {
  const report = buildScheduleBasisReport(input);
  return roundTrip(await buildBasisWorkbook(report, { project: input.project, todayISO: input.todayISO }));
}

/** The overview's label → value cells. */
function overviewItems(sheet: Worksheet): Map<string, { text: string; color?: string; bold?: boolean }> {
  const items = new Map<string, { text: string; color?: string; bold?: boolean }>();
  sheet.eachRow((row) => {
    const label = row.getCell(1);
    const value = row.getCell(2);
    if (typeof label.value === 'string' && !label.isMerged) {
      items.set(label.value, { text: String(value.value), color: value.font?.color?.argb, bold: value.font?.bold });
    }
  });
  return items;
}

function columnTexts(sheet: Worksheet, column: number): string[] {
  const texts: string[] = [];
  for (let r = 1; r <= sheet.rowCount; r++) texts.push(String(sheet.getRow(r).getCell(column).value ?? ''));
  return texts;
}

describe('basis workbook of a small project', () => {
  let book: Workbook;
  beforeAll(async () => {
    book = await workbookOf(basisInput());
  });

  it('has the seven sheets in order, the properties and the page setup', () => {
    expect(book.worksheets.map((s) => s.name)).toEqual([
      '概要', '作業ごとの根拠', '週休2日（月別）', '閉所の記録', '人員の山積み', '基準工程との比較', '出来高の帯',
    ]);
    expect(book.creator).toBe('Plinvoro');
    expect(book.company).toBe('Varumbo');
    const orientation = book.worksheets.map((s) => s.pageSetup.orientation);
    expect(orientation).toEqual(['portrait', 'landscape', 'landscape', 'portrait', 'landscape', 'landscape', 'portrait']);
    for (const sheet of book.worksheets) {
      expect(sheet.pageSetup).toMatchObject({ paperSize: 9, fitToPage: true, fitToHeight: 0 });
      expect(sheet.getCell('A1').font.name).toBe('游ゴシック');
      expect(sheet.getCell('A1').font).toMatchObject({ bold: true, size: 14, color: { argb: 'FF042C53' } });
    }
  });

  it('writes the overview with merged title, coloured values and cautions', () => {
    const sheet = book.getWorksheet('概要')!;
    expect(sheet.getColumn(1).width).toBe(30);
    expect(sheet.getColumn(2).width).toBe(58);
    expect(sheet.views[0].showGridLines).toBe(false);
    expect(sheet.getCell('B1').isMerged).toBe(true);
    expect(sheet.getCell('A2').value).toBe('駅前/ビル:新築\u3000作成日 2025/06/05\u3000（Plinvoro の「📐 工期の根拠」と同じ計算）');
    expect(sheet.getCell('A4').value).toBe('工期');
    expect(sheet.getCell('A4').fill).toMatchObject({ fgColor: { argb: 'FF042C53' } });

    const items = overviewItems(sheet);
    expect(items.get('着工日')?.text).toBe('2025/06/02');
    expect(items.get('竣工予定日（契約）')?.text).toBe('2025/06/13（暦日 12 日）');
    expect(items.get('計画の最終日')?.text).toBe('2025/06/13（稼働 10 日）');
    expect(items.get('竣工予定日を超える日数')?.text).toBe('なし');
    expect(items.get('歩掛の根拠がある作業')?.text).toBe('1 件');
    expect(items.get('FS の矢印')?.text).toBe('1 本');
    expect(items.get('人数が出せない作業')).toMatchObject({ text: '1 件', color: 'FFB45309', bold: true });
    expect(items.get('比べた基準')?.text).toBe('当初（2025/05/20 保存）');
    expect(items.get('最終日のずれ')).toMatchObject({ text: '10 日遅れ', color: 'FFDC2626' });
    expect(items.get('作業')?.text).toBe('変わらず 0・変更 1・追加 3・削除 1');
    expect(items.get('最遅の基準')?.text).toBe('2025/06/13（竣工予定日）');

    // The label cell sits on slate100, every data cell has the thin border.
    const labelRow = [...Array(sheet.rowCount).keys()].map((i) => sheet.getRow(i + 1)).find((r) => r.getCell(1).value === '着工日')!;
    expect(labelRow.getCell(1).fill).toMatchObject({ fgColor: { argb: 'FFF1F5F9' } });
    expect(labelRow.getCell(2).border.left).toMatchObject({ style: 'thin', color: { argb: 'FFCBD5E1' } });

    const texts = columnTexts(sheet, 1);
    const heading = texts.indexOf('注意（前提が満たされていない数字）');
    expect(heading).toBeGreaterThan(0);
    expect(texts.slice(heading + 1)).toEqual([
      '・歩掛の根拠が無い作業が 2 件あります（「計画で置いた日数」のまま。日数の根拠を示せません）。',
      '・人数が出せない作業が 1 件あり、人員の山積みに入っていません（実際より少なく見えます）。',
      '・矢印が少ないため、出来高の帯（最早〜最遅）が工期いっぱいに広がっています。',
    ]);
    const caution = sheet.getRow(heading + 2).getCell(1);
    expect(caution.font.color?.argb).toBe('FFB45309');
    expect(caution.isMerged).toBe(true);
  });

  it('writes one basis row per task with emphasis and remarks', () => {
    const sheet = book.getWorksheet('作業ごとの根拠')!;
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', xSplit: 2, ySplit: 3 });
    expect(sheet.pageSetup).toMatchObject({ fitToWidth: 1, printTitlesRow: '3:3' });
    expect(sheet.getColumn(17).width).toBe(40);
    expect(sheet.getCell('Q3').value).toBe('備考');
    expect(sheet.getCell('Q3').fill).toMatchObject({ fgColor: { argb: 'FF042C53' } });
    const row = (n: number) => (sheet.getRow(n).values as unknown[]).slice(1);
    expect(row(4)).toEqual([
      '基礎工事', '掘削', '作業', '2025/06/02', '2025/06/06', 5, 100, 'm', expect.any(String), '標準・基礎',
      10, 2, 20, 4, 0, '⚡', '',
    ]);
    expect(sheet.getCell('B4').font).toMatchObject({ bold: true, color: { argb: 'FFDC2626' } });
    expect(sheet.getCell('L4').font).toMatchObject({ bold: true, color: { argb: 'FFB45309' } });
    expect(sheet.getCell('N5').value).toBe('3（入力）');
    expect(sheet.getCell('Q6').value).toBe('許可待ち 7 日');
    expect(sheet.getCell('Q7').value).toBe('歩掛が未選択／人数が出せない（1日の人数か、数量と歩掛の人数を入れる）');
    expect(sheet.getCell('F4').alignment.horizontal).toBe('right');
    expect(sheet.getCell('B4').alignment.horizontal).toBe('left');
  });

  it('writes monthly closures with the total row and the weekend note', () => {
    const sheet = book.getWorksheet('週休2日（月別）')!;
    expect(sheet.getCell('A3').value).toBe('対象期間 2025/06/02 〜 2025/06/13');
    expect(sheet.getCell('A5').value).toBe('2025年6月');
    expect(sheet.getCell('A6').value).toBe('通期');
    expect(sheet.getCell('A6').fill).toMatchObject({ fgColor: { argb: 'FFF1F5F9' } });
    expect(sheet.getCell('A6').font.bold).toBe(true);
    expect(sheet.getCell('I6').value).toBe('');
    expect(String(sheet.getCell('A8').value)).toMatch(/^月単位の週休2日: /);
    expect(String(sheet.getCell('A9').value)).toMatch(/^完全週休2日（土日）: /);
  });

  it('writes the site-day records with weekday and label', () => {
    const sheet = book.getWorksheet('閉所の記録')!;
    expect((sheet.getRow(4).values as unknown[]).slice(1)).toEqual(['2025/06/04', '水', '雨・雪などで閉所', '大雨']);
  });

  it('writes monthly and daily manpower with empty zero days', () => {
    const sheet = book.getWorksheet('人員の山積み')!;
    expect(sheet.getCell('A4').value).toBe('月');
    expect((sheet.getRow(5).values as unknown[]).slice(1)).toEqual(['2025年6月', 35, 4]);
    expect(sheet.getCell('B5').numFmt).toBe('0.0');
    expect(sheet.getCell('A6').value).toBe('合計');
    expect(String(sheet.getCell('A8').value)).toBe('人数が出せない作業 1 件（山積みに入っていません）: 清掃');
    expect((sheet.getRow(10).values as unknown[]).slice(1)).toEqual(['日付', '曜日', '合計', '基礎工事']);
    expect((sheet.getRow(11).values as unknown[]).slice(1)).toEqual(['2025/06/02', '月', 4, 4]);
    // Saturday the 7th: nobody on site, the cells stay empty.
    expect((sheet.getRow(16).values as unknown[]).slice(1)).toEqual(['2025/06/07', '土', '', '']);
  });

  it('marks a removed task in grey strike-through and a later end in bold red', () => {
    const sheet = book.getWorksheet('基準工程との比較')!;
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', ySplit: 4 });
    expect(String(sheet.getCell('A2').value)).toBe(
      '基準「当初」（2025/05/20 保存・契約時）\u3000最終日 2025/06/03 → 2025/06/13（10 日遅れ）\u3000竣工予定日 2025/06/13 → 2025/06/13',
    );
    const rows = [5, 6, 7, 8, 9].map((n) => sheet.getRow(n));
    const moved = rows.find((r) => r.getCell(2).value === '掘削')!;
    expect(moved.getCell(3).value).toBe('変更');
    expect(moved.getCell(9).value).toBe(3);
    expect(moved.getCell(9).font).toMatchObject({ bold: true, color: { argb: 'FFDC2626' } });
    const removed = rows.find((r) => r.getCell(2).value === '撤去した作業')!;
    expect(removed.getCell(3).value).toBe('削除');
    expect(removed.getCell(2).font).toMatchObject({ strike: true, size: 10, color: { argb: 'FF94A3B8' } });
  });

  it('writes the envelope as percentages, with the actual column empty after today', () => {
    const sheet = book.getWorksheet('出来高の帯')!;
    expect(sheet.views[0]).toMatchObject({ state: 'frozen', ySplit: 4 });
    expect(String(sheet.getCell('A3').value)).toMatch(/^最遅の基準 2025\/06\/13（竣工予定日）・FS の矢印 1 本・先行の無い作業 /);
    expect(sheet.getCell('A5').value).toBe('2025/06/02');
    expect(sheet.getCell('B5').numFmt).toBe('0.0%');
    expect(sheet.getCell('E5').numFmt).toBe('0.0%');
    expect(typeof sheet.getCell('E8').value).toBe('number'); // 06-05, today
    expect(sheet.getCell('E9').value).toBe(''); // 06-06, tomorrow
    // Nothing was done: from the first day the actual lies below the late curve, up to today.
    for (const n of [5, 6, 7, 8]) expect(sheet.getCell(n, 5).font).toMatchObject({ bold: true, color: { argb: 'FFDC2626' } });
    expect(String(sheet.getCell('A3').value)).toMatch(/（矢印が少なく帯が広がり切っています）\u3000実施が最遅を下回った日 4 日（竣工に響く遅れ）$/);
    expect(sheet.getCell('A3').font).toMatchObject({ bold: true, size: 9, color: { argb: 'FFDC2626' } });
    expect(overviewItems(book.getWorksheet('概要')!).get('実施が最遅を下回った日')).toMatchObject({
      text: '4 日（竣工に響く遅れ）',
      color: 'FFDC2626',
    });
  });
});

describe('basis workbook when analyses are missing', () => {
  it('shows a dependency cycle in the overview, the envelope and the first caution', async () => {
    const input = basisInput({ dependencies: [link('a', 'b'), link('b', 'a')], siteDayRecords: [] });
    const cautions = basisCautions(buildScheduleBasisReport(input));
    expect(cautions[0]).toBe('作業どうしの矢印が輪になっているため、クリティカル・余裕・出来高の帯は計算できません。');
    expect(cautions.some((c) => c.startsWith('作業どうしの矢印（先行作業）'))).toBe(false);

    const book = await workbookOf(input);
    const items = overviewItems(book.getWorksheet('概要')!);
    expect(items.get('クリティカルな作業')?.text).toBe('計算できません（矢印が輪になっています）');
    expect(items.get('出来高の帯')?.text).toBe('計算できません（矢印が輪になっています）');
    expect(items.has('最遅の基準')).toBe(false);
    expect(book.getWorksheet('出来高の帯')!.getCell('A4').value).toBe('矢印が輪になっているため計算できません。');
    expect(book.getWorksheet('閉所の記録')!.getCell('A4').value).toBe('記録はありません（予定どおり）。');
  });

  it.each([
    ['two tasks without links', { dependencies: [] }, true],
    ['one task without links', { dependencies: [], tasks: [dated('a', '2025-06-02', '2025-06-06')] }, false],
  ])('asks for links only with more than one row: %s', (_, fields, expected) => {
    const cautions = basisCautions(buildScheduleBasisReport(basisInput(fields)));
    expect(cautions.some((c) => c.startsWith('作業どうしの矢印（先行作業）が 1 本もありません。'))).toBe(expected);
  });

  it('lacking contract end, baseline and tasks: notes in place of tables and the cautions in order', async () => {
    const input = basisInput({
      project: { ...project, planned_end: null },
      tasks: [],
      dependencies: [],
      baselines: [{ id: 'x', project_id: 'p', name: 'x', note: null, snapshot: '{', created_at: '2025-05-01' }],
      baselineId: null,
    });
    const report = buildScheduleBasisReport(input);
    expect(basisCautions(report)).toEqual([
      '竣工予定日が未設定です（工期との差・出来高の帯の最遅は計画の最終日を基準にしています）。',
      '週休2日の対象期間が決まりません（竣工予定日か作業の日付が必要です）。',
      '基準工程（当初工程）が保存されていないため、当初との比較はありません。',
      '読めない基準工程の写しが 1 件あります（比較から外しています）。',
    ]);
    const book = await workbookOf(input);
    const items = overviewItems(book.getWorksheet('概要')!);
    expect(items.get('竣工予定日（契約）')?.text).toBe('未設定');
    expect(items.has('竣工予定日を超える日数')).toBe(false);
    expect(items.get('比べた基準')?.text).toBe('保存されていません');
    expect(items.has('最終日のずれ')).toBe(false);
    expect(items.get('出来高の帯')?.text).toBe('日付のある作業がありません');
    expect(book.getWorksheet('作業ごとの根拠')!.getCell('A4').value).toBe('対象の作業がありません。');
    const baselineSheet = book.getWorksheet('基準工程との比較')!;
    expect(String(baselineSheet.getCell('A3').value)).toMatch(/^基準工程が保存されていません。/);
    expect(baselineSheet.getCell('A3').font.color?.argb).toBe('FFB45309');
    expect(book.getWorksheet('出来高の帯')!.getCell('A4').value).toBe('日付のある作業がありません。');
  });

  it('without a closure period writes the note and the caution', async () => {
    const input = basisInput({ project: { ...project, start_date: '', planned_end: null } });
    expect(basisCautions(buildScheduleBasisReport(input))).toContain(
      '週休2日の対象期間が決まりません（竣工予定日か作業の日付が必要です）。',
    );
    const book = await workbookOf(input);
    const sheet = book.getWorksheet('週休2日（月別）')!;
    expect(sheet.getCell('A4').value).toBe('対象期間が決まりません（竣工予定日か作業の日付を入れてください）。');
    expect(sheet.getCell('A5').value).toBeNull();
    expect(overviewItems(book.getWorksheet('概要')!).get('対象期間')?.text).toBe('決まりません');
  });

  it('lists every uncovered weekend date on the closure sheet but only their count in the overview', async () => {
    // Weekends worked for five weeks: ten weekend days without closure.
    const input = basisInput({
      project: { ...project, saturday_work: 1, sunday_work: 1, planned_end: '2025-07-06' },
      siteDayRecords: [],
    });
    const report = buildScheduleBasisReport(input);
    const uncovered = report.closure!.weekends.uncoveredDates;
    expect(uncovered).toHaveLength(10);
    const book = await workbookOf(input);
    const overview = overviewItems(book.getWorksheet('概要')!);
    expect(overview.get('完全週休2日（土日）')).toMatchObject({ text: '閉所していない土日 10 日', color: 'FFDC2626' });
    expect(overview.get('月単位の週休2日')?.text).toBe(`未達の月 ${report.closure!.monthly.ngMonths.map(monthLabel).join('・')}`);
    const sheet = book.getWorksheet('週休2日（月別）')!;
    const texts = columnTexts(sheet, 1);
    const last = texts[texts.length - 1];
    expect(last).toBe(`完全週休2日（土日）: 閉所していない土日 10 日（${uncovered.map(slashDate).join('・')}）`);
    const lastRow = sheet.getRow(sheet.rowCount);
    expect(lastRow.height).toBe(Math.max(15, Math.ceil(last.length / 70) * 14));
    expect(lastRow.getCell(1).font.color?.argb).toBe('FFDC2626');
  });
});

describe('basisFileName', () => {
  it.each([
    ['駅前ビル', '駅前ビル_工期の根拠_2025-06-05.xlsx'],
    ['a\\b/c:d*e?f"g<h>i|j', 'a_b_c_d_e_f_g_h_i_j_工期の根拠_2025-06-05.xlsx'],
    ['長'.repeat(100), `${'長'.repeat(80)}_工期の根拠_2025-06-05.xlsx`],
  ])('%s', (name, expected) => {
    expect(basisFileName({ name }, todayISO)).toBe(expected);
  });
});
