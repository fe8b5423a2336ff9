// Saving the project workbook through the real host: steps, the save dialog (test queue), the
// written file, and the summary's note when the chart picture cannot be drawn (no canvas here).
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import ExcelJS from 'exceljs';
import { EXCEL_EXPORT_STEPS, exportProjectToExcel } from '../../../web/output/projectExcel';
import { queueDialogAnswers, takeDialogRequests } from '../harness/host';
import { useHost } from '../data/accessFixture';
import { project, workbookInput } from './projectExcelFixtures';

const { host } = useHost({ args: ['--test-dialogs'] });

describe('exportProjectToExcel', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-06-11T10:00:00+09:00'));
  });
  afterEach(() => vi.useRealTimers());

  it('runs nine steps and saves the six sheets to the chosen path, noting the missing picture', async () => {
    const target = join(host().root, 'Documents', '工程表.xlsx');
    mkdirSync(join(host().root, 'Documents'), { recursive: true });
    await queueDialogAnswers(target);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const steps: string[] = [];
    const saved = await exportProjectToExcel(workbookInput(), async (step, label) => {
      steps.push(`${step}/${EXCEL_EXPORT_STEPS} ${label}`);
    });
    expect(saved).toEqual({ path: target, notice: null, missingPhotos: 0 });
    expect(steps).toEqual([
      '1/9 ガントとS字の画像を描いています',
      '2/9 サマリシートを作成しています',
      '3/9 設定シートを作成しています',
      '4/9 詳細工程表シートを作成しています',
      '5/9 申請・検査一覧シートを作成しています',
      '6/9 S字進捗データシートを作成しています',
      '7/9 半月出来高シートを作成しています',
      '8/9 Excel ファイルを組み立てています',
      '9/9 保存先を選んでください',
    ]);
    expect(warn.mock.calls[0][0]).toBe('Gantt image rendering failed:');
    warn.mockRestore();
    const [request] = await takeDialogRequests();
    expect(request.arguments).toMatchObject({
      options: {
        title: 'Excel 工程表を保存',
        defaultPath: '駅前_ビル_新築_工程表_2025-06-11.xlsx',
        filters: [{ name: 'Excel ワークブック', extensions: ['xlsx'] }],
      },
    });
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(new Uint8Array(readFileSync(target)).buffer);
    expect(book.worksheets.map((s) => s.name)).toHaveLength(6);
    expect(book.getWorksheet('サマリ')!.getCell('A12').value).toBe('ガントチャートの画像生成に失敗しました。詳細工程表シートをご参照ください。');
  });

  it('counts the photos it left out because their files are gone, not those it could not draw', async () => {
    const target = join(host().root, 'Documents', '写真欠け.xlsx');
    mkdirSync(join(host().root, 'Documents'), { recursive: true });
    // Kept: on disk, though no picture decoder runs here to draw it; gone: no file at all.
    mkdirSync(join(host().dataDir, 'attachments', 'p'), { recursive: true });
    writeFileSync(join(host().dataDir, 'attachments', 'p', 'kept.jpg'), Uint8Array.from([0xff, 0xd8, 0xff]));
    const photo = (name: string) => ({
      id: name, project_id: 'p', file_name: `${name}.jpg`, rel_path: `attachments/p/${name}.jpg`, mime: 'image/jpeg',
      anchor_date: '2025-06-02', dx: 0, y: 0, width: 40, height: 40, z_order: 0, caption: null, created_at: '2025-06-01T00:00:00.000Z',
    });
    await queueDialogAnswers(target);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const saved = await exportProjectToExcel(workbookInput({ attachments: [photo('kept'), photo('gone')] }), async () => {});
    vi.restoreAllMocks();
    await takeDialogRequests();
    expect(saved).toEqual({ path: target, notice: null, missingPhotos: 1 });
  });

  it('returns null without writing when the dialog is cancelled', async () => {
    await queueDialogAnswers(null);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await exportProjectToExcel(workbookInput(), async () => {})).toBeNull();
    expect((await takeDialogRequests()).map((r) => r.command)).toEqual(['save']);
    vi.restoreAllMocks();
  });

  // Writes and reads back a sheet of 16,384 columns: many seconds on a busy machine.
  it('saves every sheet for a far planned end, the day grid cut at the last column, and says which days it left out', async () => {
    const target = join(host().root, 'Documents', '長期.xlsx');
    mkdirSync(join(host().root, 'Documents'), { recursive: true });
    await queueDialogAnswers(target);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const saved = await exportProjectToExcel(workbookInput({ project: { ...project, planned_end: '2099-12-31' } }), async () => {});
    vi.restoreAllMocks();
    await takeDialogRequests();
    // 16,384 columns: five fixed ones and 16,379 days from 2025-06-02 to 2070-04-05.
    expect(saved?.path).toBe(target);
    expect(saved?.notice).toBe(
      '詳細工程表には 2025-06-02 〜 2070-04-05 の 16379 日を載せました。' +
        '2070-04-06 〜 2099-12-31 の 10862 日は1枚のシートの列に入らないため載せていません' +
        '（ほかのシートには全期間が入っています）。竣工予定日の年に誤りがないか確かめてください。',
    );
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(new Uint8Array(readFileSync(target)).buffer);
    expect(book.worksheets.map((s) => s.name)).toEqual(['サマリ', '設定', '詳細工程表', '申請・検査一覧', 'S字進捗データ', '半月出来高表']);
    const grid = book.getWorksheet('詳細工程表')!;
    expect(grid.getRow(2).cellCount).toBe(16384);
    expect([grid.getCell(2, 6).value, grid.getCell(1, 16384).value, grid.getCell(2, 16384).value]).toEqual([2, '2070年4月', 5]);
  }, 120_000);
});
