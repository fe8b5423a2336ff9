// Saving the schedule-basis workbook through the real host: the save dialog answered from the
// host's test queue, the bytes written by its file service and read back from disk.
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import ExcelJS from 'exceljs';
import { BASIS_EXPORT_STEPS, exportBasisToExcel, type BasisWorkbookInput } from '../../../web/output/basisExcel';
import { queueDialogAnswers, takeDialogRequests } from '../harness/host';
import { useHost } from '../data/accessFixture';
import { basisInput } from './basisFixtures';

const { host } = useHost({ args: ['--test-dialogs'] });

function workbookInput(withRates: boolean): BasisWorkbookInput {
  const { todayISO: _today, rates: given, ...rest } = basisInput();
  return { ...rest, baselineId: 'b1', ...(withRates ? { rates: given } : {}) };
}

describe('exportBasisToExcel', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-06-05T10:00:00+09:00'));
  });
  afterEach(() => vi.useRealTimers());

  it('reports four steps, offers the file name and writes the workbook to the chosen path', async () => {
    const folder = join(host().root, 'Documents');
    mkdirSync(folder, { recursive: true });
    const target = join(folder, '根拠.xlsx');
    await queueDialogAnswers(target);
    const labels: string[] = [];
    const path = await exportBasisToExcel(workbookInput(true), async (step, label) => {
      labels.push(`${step}/${BASIS_EXPORT_STEPS} ${label}`);
    });
    expect(path).toBe(target);
    expect(labels).toEqual([
      '1/4 工期の根拠を集計しています',
      '2/4 シートを作成しています',
      '3/4 Excel ファイルを組み立てています',
      '4/4 保存先を選んでください',
    ]);
    const [request] = await takeDialogRequests();
    expect(request).toMatchObject({
      command: 'save',
      arguments: {
        options: {
          title: '工期の根拠を保存',
          defaultPath: '駅前_ビル_新築_工期の根拠_2025-06-05.xlsx',
          filters: [{ name: 'Excel ワークブック', extensions: ['xlsx'] }],
        },
      },
    });
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(new Uint8Array(readFileSync(target)).buffer);
    expect(book.worksheets).toHaveLength(7);
    // Today comes from the clock.
    expect(String(book.getWorksheet('概要')!.getCell('A2').value)).toContain('作成日 2025/06/05');
  });

  it('reads the rates from the master when not given, and writes nothing when the dialog is cancelled', async () => {
    await queueDialogAnswers(null);
    expect(await exportBasisToExcel(workbookInput(false), async () => {})).toBeNull();
    expect((await takeDialogRequests()).map((r) => r.command)).toEqual(['save']);
    expect(existsSync(join(host().root, 'Documents', '駅前_ビル_新築_工期の根拠_2025-06-05.xlsx'))).toBe(false);
  });

  it('lets a failed write reach the caller', async () => {
    await queueDialogAnswers(join(host().root, 'no such folder', 'out.xlsx'));
    await expect(exportBasisToExcel(workbookInput(true), async () => {})).rejects.toThrow(/os error 2/);
    await takeDialogRequests();
  });
});
