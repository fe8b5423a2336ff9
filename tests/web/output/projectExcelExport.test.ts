// Saving the project workbook through the real host: steps, the save dialog (test queue), the
// written file, and the summary's note when the chart picture cannot be drawn (no canvas here).
import { mkdirSync, readFileSync } from 'node:fs';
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
    const path = await exportProjectToExcel(workbookInput(), async (step, label) => {
      steps.push(`${step}/${EXCEL_EXPORT_STEPS} ${label}`);
    });
    expect(path).toBe(target);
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

  it('returns null without writing when the dialog is cancelled, and fails before any dialog on a far end', async () => {
    await queueDialogAnswers(null);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(await exportProjectToExcel(workbookInput(), async () => {})).toBeNull();
    expect((await takeDialogRequests()).map((r) => r.command)).toEqual(['save']);
    await expect(
      exportProjectToExcel(workbookInput({ project: { ...project, planned_end: '2205-06-30' } }), async () => {}),
    ).rejects.toThrow('詳細工程表の期間が長すぎます');
    expect(await takeDialogRequests()).toEqual([]);
    vi.restoreAllMocks();
  });
});
