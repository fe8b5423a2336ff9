// The first two sheets of the project workbook: "サマリ" (project facts, progress boxes and the
// chart picture) and "設定" (every project setting as label and value).
import type { Workbook, Worksheet } from 'exceljs';
import type { Project, Section, Task, Dependency } from '../data/types';
import { countStatus } from '../rules';
import { setColumnWidth, setColumnWidths } from './sheetColumns';
import {
  WORKBOOK_COLORS as C,
  a4LandscapeFit,
  font,
  plain,
  projectTypeLabel,
  solidFill,
  thinBorder,
  yesNo,
} from './projectSheetKit';

export interface ChartPicture {
  imageId: number;
  /** Image size in CSS pixels. */
  width: number;
  height: number;
}

const MAX_PICTURE_WIDTH = 1000;

/** Half the image's CSS size, scaled down proportionally to at most 1000 px wide. */
export function pictureSize(width: number, height: number): { width: number; height: number } {
  const w = width / 2;
  const h = height / 2;
  const k = w > MAX_PICTURE_WIDTH ? MAX_PICTURE_WIDTH / w : 1;
  return { width: w * k, height: h * k };
}

function merged(sheet: Worksheet, range: string, value: string, style: (s: Worksheet, range: string) => void): void {
  sheet.mergeCells(range);
  sheet.getCell(range.split(':')[0]).value = value;
  style(sheet, range);
}

function workdaysText(p: Project): string {
  const extra = [p.saturday_work ? '土' : '', p.sunday_work ? '日' : '', p.holiday_work ? '祝日' : ''].filter(Boolean);
  return ['月〜金', ...extra].join('・');
}

export function buildSummarySheet(
  workbook: Workbook,
  input: { project: Project; sections: readonly Section[]; tasks: readonly Task[]; todayISO: string },
  picture: ChartPicture | null,
): Worksheet {
  const { project: p } = input;
  const sheet = workbook.addWorksheet('サマリ');
  a4LandscapeFit(sheet);
  sheet.pageSetup.margins = { left: 0.4, right: 0.4, top: 0.4, bottom: 0.4, header: 0.2, footer: 0.2 };
  sheet.properties.defaultRowHeight = 18;
  sheet.views = [{ showGridLines: false }];
  setColumnWidths(sheet, new Array(14).fill(10));

  sheet.mergeCells('A1:N1');
  const title = sheet.getCell('A1');
  title.value = '工　程　表';
  title.font = font({ size: 22, bold: true, color: { argb: C.navy } });
  title.alignment = { horizontal: 'center', vertical: 'middle' };
  sheet.getRow(1).height = 36;

  const facts: [string, string | null, string, string | null][] = [
    ['工事名', p.name, '工事種別', projectTypeLabel(p.project_type)],
    ['工事場所', p.location, '公共工事', yesNo(p.public_works)],
    ['発注者', p.client, '施工者', p.contractor],
    ['着工日', p.start_date, '竣工予定', p.planned_end || '—'],
    ['稼働曜日', workdaysText(p), '出力日', input.todayISO],
  ];
  facts.forEach(([l1, v1, l2, v2], i) => {
    const row = 3 + i;
    factPair(sheet, row, 1, 2, 7, l1, v1);
    factPair(sheet, row, 8, 9, 14, l2, v2);
    sheet.getRow(row).height = 22;
  });

  sheet.mergeCells('A9:N9');
  const progressHead = sheet.getCell('A9');
  progressHead.value = '■ 進捗状況';
  progressHead.font = font({ size: 12, bold: true, color: { argb: C.navy } });
  progressHead.alignment = { vertical: 'middle' };
  sheet.getRow(9).height = 22;

  const s = countStatus(input.tasks);
  const boxes: [string, string | number][] = [
    ['総タスク数', s.total],
    ['完了タスク', `${s.completed} / ${s.total}（${s.pct}%）`],
    ['進行中', s.active],
    ['遅延', s.delayed],
    ['工種数', input.sections.length],
  ];
  boxes.forEach(([label, value], i) => {
    const first = 1 + i * 3;
    sheet.mergeCells(10, first, 10, first + 2);
    const cell = sheet.getCell(10, first);
    cell.value = `${label}：${value}`;
    for (let c = first; c <= first + 2; c++) {
      const part = sheet.getCell(10, c);
      part.font = font({ bold: i === 1 });
      part.fill = solidFill(i === 1 ? C.gold : C.slate50);
      part.alignment = { horizontal: 'center', vertical: 'middle' };
      part.border = thinBorder;
    }
  });
  sheet.getRow(10).height = 28;

  if (picture) {
    merged(sheet, 'A12:N12', '■ 全体工程表（S字曲線重ね）', (sh) => {
      const c = sh.getCell('A12');
      c.font = font({ size: 12, bold: true, color: { argb: C.navy } });
      c.alignment = { vertical: 'middle' };
    });
    sheet.getRow(12).height = 22;
    sheet.addImage(picture.imageId, { tl: { col: 0, row: 12 }, ext: pictureSize(picture.width, picture.height), editAs: 'oneCell' });
  } else {
    merged(sheet, 'A12:N15', 'ガントチャートの画像生成に失敗しました。詳細工程表シートをご参照ください。', (sh) => {
      const c = sh.getCell('A12');
      c.font = font({ italic: true });
      c.alignment = { horizontal: 'center', vertical: 'middle' };
    });
  }
  return sheet;
}

function factPair(sheet: Worksheet, row: number, labelCol: number, from: number, to: number, label: string, value: string | null): void {
  const l = sheet.getCell(row, labelCol);
  l.value = label;
  l.font = font({ bold: true });
  l.fill = solidFill(C.slate100);
  l.alignment = { horizontal: 'center', vertical: 'middle' };
  l.border = thinBorder;
  sheet.mergeCells(row, from, row, to);
  sheet.getCell(row, from).value = plain(value || '—');
  for (let c = from; c <= to; c++) {
    const cell = sheet.getCell(row, c);
    cell.font = font();
    cell.alignment = { horizontal: 'left', vertical: 'middle', indent: 1 };
    cell.border = thinBorder;
  }
}

export function buildSettingsSheet(
  workbook: Workbook,
  input: { project: Project; sections: readonly Section[]; tasks: readonly Task[]; dependencies: readonly Dependency[]; todayISO: string },
): Worksheet {
  const { project: p } = input;
  const sheet = workbook.addWorksheet('設定');
  a4LandscapeFit(sheet);
  setColumnWidth(sheet, 1, 20);
  setColumnWidth(sheet, 2, 50);
  sheet.mergeCells('A1:B1');
  const title = sheet.getCell('A1');
  title.value = 'Plinvoro 工程表';
  title.font = font({ size: 16, bold: true, color: { argb: C.navy } });
  title.alignment = { vertical: 'middle' };
  sheet.getRow(1).height = 30;
  sheet.getCell('A3').value = 'プロジェクト名';
  sheet.getCell('B3').value = plain(p.name);

  const rows: [string, string | number | null][] = [
    ['場所', p.location],
    ['発注者', p.client],
    ['施工者', p.contractor],
    ['工事種別', projectTypeLabel(p.project_type)],
    ['公共工事', yesNo(p.public_works)],
    ['着工日', p.start_date],
    ['竣工予定日', p.planned_end],
    ['実績竣工日', p.actual_end],
    ['土曜稼働', yesNo(p.saturday_work)],
    ['日曜稼働', yesNo(p.sunday_work)],
    ['祝日稼働', yesNo(p.holiday_work)],
    ['タスク数', input.tasks.length],
    ['セクション数', input.sections.length],
    ['依存関係数', input.dependencies.length],
    ['出力日', input.todayISO],
  ];
  rows.forEach(([label, value], i) => {
    const row = 4 + i;
    const l = sheet.getCell(row, 1);
    l.value = label;
    l.font = font({ bold: true });
    l.fill = solidFill(C.slate50);
    const v = sheet.getCell(row, 2);
    v.value = plain(value === null || value === '' ? '—' : value);
    v.font = font();
  });
  return sheet;
}
