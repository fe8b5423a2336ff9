import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import ExcelJS from 'exceljs';

const dialogSave = vi.fn();
const fsWriteFile = vi.fn();
const listProductivityRates = vi.fn();
vi.mock('../../../web/host/dialog', () => ({ dialogSave: (...args: unknown[]) => dialogSave(...args) }));
vi.mock('../../../web/host/fs', () => ({ fsWriteFile: (...args: unknown[]) => fsWriteFile(...args) }));
vi.mock('../../../web/data/productivityRates', () => ({ listProductivityRates: () => listProductivityRates() }));

import { BASIS_EXPORT_STEPS, exportBasisToExcel, type BasisWorkbookInput } from '../../../web/output/basisExcel';
import { basisInput, rates } from './basisFixtures';

function workbookInput(withRates: boolean): BasisWorkbookInput {
  const { todayISO: _today, rates: given, ...rest } = basisInput();
  return { ...rest, baselineId: 'b1', ...(withRates ? { rates: given } : {}) };
}

describe('exportBasisToExcel', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2025-06-05T10:00:00+09:00'));
    dialogSave.mockReset();
    fsWriteFile.mockReset().mockResolvedValue(undefined);
    listProductivityRates.mockReset().mockResolvedValue(rates);
  });
  afterEach(() => vi.useRealTimers());

  it('reports four steps, offers the file name and writes the workbook to the chosen path', async () => {
    dialogSave.mockResolvedValue('/tmp/out.xlsx');
    const labels: string[] = [];
    const path = await exportBasisToExcel(workbookInput(true), async (step, label) => {
      labels.push(`${step}/${BASIS_EXPORT_STEPS} ${label}`);
    });
    expect(path).toBe('/tmp/out.xlsx');
    expect(labels).toEqual([
      '1/4 工期の根拠を集計しています',
      '2/4 シートを作成しています',
      '3/4 Excel ファイルを組み立てています',
      '4/4 保存先を選んでください',
    ]);
    expect(dialogSave).toHaveBeenCalledWith({
      title: '工期の根拠を保存',
      defaultPath: '駅前_ビル_新築_工期の根拠_2025-06-05.xlsx',
      filters: [{ name: 'Excel ワークブック', extensions: ['xlsx'] }],
    });
    expect(listProductivityRates).not.toHaveBeenCalled();
    const [written, bytes] = fsWriteFile.mock.calls[0];
    expect(written).toBe('/tmp/out.xlsx');
    const book = new ExcelJS.Workbook();
    await book.xlsx.load(bytes as ArrayBuffer);
    expect(book.worksheets).toHaveLength(7);
    // Today comes from the clock.
    expect(String(book.getWorksheet('概要')!.getCell('A2').value)).toContain('作成日 2025/06/05');
  });

  it('reads the rates when not given, and writes nothing when the dialog is cancelled', async () => {
    dialogSave.mockResolvedValue(null);
    expect(await exportBasisToExcel(workbookInput(false), async () => {})).toBeNull();
    expect(listProductivityRates).toHaveBeenCalledOnce();
    expect(fsWriteFile).not.toHaveBeenCalled();
  });

  it('lets a failed write reach the caller', async () => {
    dialogSave.mockResolvedValue('/tmp/out.xlsx');
    fsWriteFile.mockRejectedValue('write failed: disk full');
    await expect(exportBasisToExcel(workbookInput(true), async () => {})).rejects.toBe('write failed: disk full');
  });
});
