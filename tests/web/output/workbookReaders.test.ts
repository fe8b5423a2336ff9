// Both workbooks saved to files and opened by other programs: an independent reader (Debian's
// python3-openpyxl) checks what the file holds, and LibreOffice converts each to PDF to prove
// it loads (one conversion per workbook).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildProjectWorkbook } from '../../../web/output/projectExcel';
import { buildBasisWorkbook } from '../../../web/output/basisExcel';
import { buildScheduleBasisReport } from '../../../web/schedule/basisReport';
import { basisInput } from './basisFixtures';
import { tinyPng, workbookInput } from './projectExcelFixtures';

const dumper = fileURLToPath(new URL('./dumpWorkbook.py', import.meta.url));
// Debian's interpreter, where python3-openpyxl lives.
const PYTHON = '/usr/bin/python3';

type Cell = {
  value: unknown;
  type: string;
  hyperlink: string | null;
  font: { name: string; size: number; bold: boolean; italic: boolean; color: string | null };
  fill: { pattern: string | null; fg: string | null; bg: string | null };
  border: Record<'top' | 'left', { style: string | null; color: string | null }>;
  numFmt: string;
};
type Sheet = {
  merged: string[];
  freeze: string | null;
  orientation: string;
  paperSize: number;
  fitToPage: boolean;
  fitToWidth: number;
  fitToHeight: number;
  printTitleRows: string | null;
  printTitleCols: string | null;
  widths: Record<string, number>;
  drawing: 0 | { pictures: number; media: number };
  gridLines: boolean;
  cells: Record<string, Cell>;
};
type Dump = { sheets: string[]; creator: string } & Record<string, Sheet>;

function read(file: string, cells: Record<string, string[]>): Dump {
  return JSON.parse(execFileSync(PYTHON, [dumper, file, JSON.stringify(cells)], { encoding: 'utf8' }));
}

describe('saved workbooks in other programs', () => {
  let dir: string;
  let projectFile: string;
  let basisFile: string;

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'plinvoro-workbooks-'));
    const project = await buildProjectWorkbook(workbookInput(), { buffer: tinyPng, width: 1600, height: 400 }, { today: new Date(2025, 5, 11) });
    projectFile = join(dir, 'project.xlsx');
    writeFileSync(projectFile, new Uint8Array(await project.xlsx.writeBuffer()));
    const input = basisInput();
    const basis = await buildBasisWorkbook(buildScheduleBasisReport(input), { project: input.project, todayISO: input.todayISO });
    basisFile = join(dir, 'basis.xlsx');
    writeFileSync(basisFile, new Uint8Array(await basis.xlsx.writeBuffer()));
  });

  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it('project workbook: sheets, merges, styles, formats, panes, page setup, print titles and picture', () => {
    const d = read(projectFile, {
      サマリ: ['A1', 'A3', 'D10', 'A12'],
      詳細工程表: ['A1', 'F1', 'K2', 'B7', 'J4', 'K4', 'F4'],
      '申請・検査一覧': ['A2', 'B4'],
      半月出来高表: ['B5', 'B7'],
    });
    expect(d.sheets).toEqual(['サマリ', '設定', '詳細工程表', '申請・検査一覧', 'S字進捗データ', '半月出来高表']);
    expect(d.creator).toBe('Plinvoro');
    const summary = d['サマリ'];
    expect(summary.merged).toEqual(expect.arrayContaining(['A1:N1', 'B3:G3', 'I3:N3', 'M10:O10', 'A12:N12']));
    expect(summary.cells.A1.font).toMatchObject({ name: '游ゴシック', size: 22, bold: true, color: 'FF042C53' });
    expect(summary.cells.A3.fill).toMatchObject({ pattern: 'solid', fg: 'FFF1F5F9' });
    expect(summary.cells.A3.border.top).toEqual({ style: 'thin', color: 'FFCBD5E1' });
    expect(summary.cells.D10.fill.fg).toBe('FFEF9F27');
    expect(summary).toMatchObject({ orientation: 'landscape', paperSize: 9, fitToPage: true, drawing: { pictures: 1, media: 1 }, gridLines: false });
    expect(summary.widths.A).toBe(10);

    const detail = d['詳細工程表'];
    expect(detail).toMatchObject({ freeze: 'F3', fitToWidth: 0, fitToHeight: 1, printTitleRows: '$1:$2', printTitleCols: '$A:$E' });
    expect(detail.widths).toMatchObject({ A: 18, B: 28, C: 12, D: 12, E: 6, F: 3 });
    expect(detail.merged).toEqual(expect.arrayContaining(['A1:E1', 'F1:AH1']));
    expect(detail.merged.some((m) => m.startsWith('AI1'))).toBe(false);
    expect(detail.cells.A1.font).toMatchObject({ size: 9, bold: true, color: 'FF6D28D9' });
    expect(detail.cells.F1.font).toMatchObject({ size: 10, bold: true });
    expect(detail.cells.K2.font).toMatchObject({ size: 8, bold: true, color: 'FF3B82F6' });
    // 掘削 (row 4): Friday solid, Saturday hatched, baseline mark on the first day.
    expect(detail.cells.J4.fill).toMatchObject({ pattern: 'solid', fg: 'FFF59E0B' });
    expect(detail.cells.K4.fill).toMatchObject({ pattern: 'gray125', fg: 'FFF59E0B', bg: 'FFF1F5F9' });
    expect(detail.cells.F4.border.top).toEqual({ style: 'medium', color: 'FF6D28D9' });

    const list = d['申請・検査一覧'];
    expect(list.freeze).toBe('A2');
    expect(list.cells.A2.fill.fg).toBe('FFDB2777');
    expect(list.cells.B4).toMatchObject({ value: '=HYPERLINK("http://x","y")', type: 's', hyperlink: null });

    const half = d['半月出来高表'];
    expect(half.freeze).toBe('B3');
    expect(half.cells.B5.numFmt).toBe('0.0');
    expect(half.cells.B7.numFmt).toBe('+0.0;-0.0;0.0');
    expect(half.widths).toMatchObject({ A: 22, B: 9 });
  });

  it('basis workbook: widths of exactly 9 survive, with panes and print titles', () => {
    const d = read(basisFile, { 概要: ['A1'] });
    expect(d.sheets).toEqual(['概要', '作業ごとの根拠', '週休2日（月別）', '閉所の記録', '人員の山積み', '基準工程との比較', '出来高の帯']);
    expect(d['作業ごとの根拠'].widths).toMatchObject({ G: 9, M: 9, N: 9, P: 9, Q: 40 });
    expect(d['作業ごとの根拠']).toMatchObject({ freeze: 'C4', printTitleRows: '$3:$3', fitToWidth: 1, orientation: 'landscape' });
    expect(d['週休2日（月別）'].widths).toMatchObject({ B: 9, E: 9 });
    expect(d['基準工程との比較'].widths).toMatchObject({ C: 9 });
    expect(d['概要'].cells.A1.font).toMatchObject({ name: '游ゴシック', size: 14, bold: true });
  });

  it('LibreOffice opens both and prints them to PDF', () => {
    const profile = join(dir, 'lo-profile');
    execFileSync(
      'soffice',
      [`-env:UserInstallation=file://${profile}`, '--headless', '--convert-to', 'pdf', '--outdir', dir, projectFile, basisFile],
      { stdio: 'pipe', timeout: 180_000 },
    );
    const pdfs = readdirSync(dir).filter((f) => f.endsWith('.pdf')).sort();
    expect(pdfs).toEqual(['basis.pdf', 'project.pdf']);
    for (const pdf of pdfs) {
      const info = execFileSync('pdfinfo', [join(dir, pdf)], { encoding: 'utf8' });
      expect(Number(/Pages:\s+(\d+)/.exec(info)![1]), pdf).toBeGreaterThan(0);
      expect(statSync(join(dir, pdf)).size, pdf).toBeGreaterThan(1000);
    }
  }, 200_000);
});
