// Two of the toolbar's popovers: the mouse tips and the day colours with the section band.

import type { Section } from '../data/types';
import type { DayHighlight, SectionBandSetting } from './decorations';
import { contrastTextColor, defaultSectionBand } from './decorations';

export const MOUSE_HELP_ROWS: ReadonlyArray<readonly [icon: string, action: string, explanation: string]> = [
  ['▭', '空き所からドラッグで囲む', '囲んだバーだけを選び、掴んで動かすと選んだ分だけ動きます。Shift+ドラッグで足す・Esc でやめる'],
  ['⌥', 'バーの上で Alt+クリック', 'その日だけ「入らない日」にして、バーを空けて点線で繋ぎます。もう一度で戻ります'],
  ['＋', '空き所をクリック', 'その日とその工種が、上の追加の欄に入ります'],
  ['⇆', 'バーを右ボタンでドラッグ', '置いた日・工種へ同じ作業をコピーします'],
  ['↔', 'バーの端をドラッグ', '日数を伸ばす・縮める（真ん中を掴むと移動）'],
  ['▁', '下の段（実績）のバーをドラッグ', '実際に入った日・終わった日を直します'],
  ['⇧', 'Shift+クリック', 'バーを 1 本ずつ選ぶ・外す'],
];

export function GanttMouseHelp({ onClose }: { onClose: () => void }) {
  return (
    <div className="text-xs">
      <ul className="space-y-1.5">
        {MOUSE_HELP_ROWS.map(([icon, action, explanation]) => (
          <li key={action} className="flex gap-1">
            <span className="w-4 shrink-0 text-center text-slate-400">{icon}</span>
            <span>
              <b>{action}</b>
              {'\u3000'}
              <span className="text-slate-500">{explanation}</span>
            </span>
          </li>
        ))}
      </ul>
      <div className="mt-2 flex items-center justify-between border-t border-slate-200 pt-2 text-slate-500">
        <span>ほかの使い方は「💡 ヒント」タブにあります</span>
        <button type="button" className="text-sky-700 underline" onClick={onClose}>
          閉じる
        </button>
      </div>
    </div>
  );
}

const DAY_ROWS: ReadonlyArray<readonly [key: keyof DayHighlight, label: string, sample: string]> = [
  ['sat', '土曜', '#94A3B8'],
  ['sun', '日曜', '#F87171'],
  ['holiday', '祝日', '#FB923C'],
  ['note', '調整日（音出しNG等）', '#38BDF8'],
];

export const SECTION_BAND_SWATCHES: ReadonlyArray<readonly [color: string, title: string]> = [
  ['#000000', '黒（既定）'],
  ['#595959', 'こい灰'],
  ['#A6A6A6', 'うすい灰'],
  ['#D9D9D9', '極うす'],
];

const COLOR_TEXT = /^#[0-9a-fA-F]{6}$/;

export interface DayColorPanelProps {
  dayHighlight: DayHighlight;
  onDayHighlightChange: (h: DayHighlight) => void;
  sectionBand: SectionBandSetting;
  onSectionBandChange: (s: SectionBandSetting) => void;
  /** The first section in sort order, for the preview in section mode. */
  firstSection: Section | null;
}

export function DayColorPanel(props: DayColorPanelProps) {
  const { dayHighlight: h, sectionBand: band } = props;
  const set = (key: keyof DayHighlight, value: string | null) => props.onDayHighlightChange({ ...h, [key]: value });
  const preview = band.mode === 'solid' ? band.color : (props.firstSection?.color_header ?? '#1B4F72');
  return (
    <div className="space-y-1.5 text-xs">
      {DAY_ROWS.map(([key, label, sample]) => {
        const value = h[key];
        const shown = typeof value === 'string' && COLOR_TEXT.test(value) ? value : sample;
        return (
          <label key={key} className="flex items-center gap-2">
            <input type="checkbox" checked={value !== null} onChange={(e) => set(key, e.target.checked ? shown : null)} />
            <span className="flex-1">{label}</span>
            <input
              type="color"
              aria-label={label + 'の色'}
              value={shown.toLowerCase()}
              disabled={value === null}
              onChange={(e) => set(key, e.target.value)}
            />
          </label>
        );
      })}
      <div className="flex items-center justify-between text-slate-500">
        <span>この工事に保存・未設定は標準色</span>
        <button type="button" className="text-sky-700 underline" onClick={() => props.onDayHighlightChange({})}>
          既定に戻す
        </button>
      </div>
      <hr className="border-slate-200" />
      <div className="font-bold">大項目の帯（印刷・出力）</div>
      <label className="flex items-center gap-2">
        <input
          type="radio"
          name="plinvoro-section-band"
          checked={band.mode === 'solid'}
          onChange={() => props.onSectionBandChange({ mode: 'solid', color: band.color })}
        />
        <span className="flex-1">単色</span>
        <input
          type="color"
          aria-label="帯の色"
          value={band.color.toLowerCase()}
          disabled={band.mode !== 'solid'}
          onChange={(e) => props.onSectionBandChange({ mode: 'solid', color: e.target.value })}
        />
      </label>
      <div className="flex gap-1.5 pl-6">
        {SECTION_BAND_SWATCHES.map(([color, title]) => {
          const ringed = band.mode === 'solid' && band.color.toUpperCase() === color;
          return (
            <button
              key={color}
              type="button"
              title={title}
              aria-label={title}
              data-swatch={color}
              aria-pressed={ringed}
              className="h-5 w-5 rounded border border-slate-300"
              style={{ background: color, boxShadow: ringed ? '0 0 0 2px #F59E0B' : undefined }}
              onClick={() => props.onSectionBandChange({ mode: 'solid', color })}
            />
          );
        })}
      </div>
      <label className="flex items-center gap-2">
        <input
          type="radio"
          name="plinvoro-section-band"
          checked={band.mode === 'section'}
          onChange={() => props.onSectionBandChange({ mode: 'section', color: band.color })}
        />
        <span>工種ごとの色（画面と同じ）</span>
      </label>
      <div className="rounded px-2 py-1 text-[10px] font-bold" style={{ background: preview, color: contrastTextColor(preview) }}>
        大項目の見え方（プレビュー）
      </div>
      <div className="flex items-center justify-between text-slate-500">
        <span>画面の帯は工種ごとの色のまま</span>
        <button type="button" className="text-sky-700 underline" onClick={() => props.onSectionBandChange({ ...defaultSectionBand })}>
          既定（黒）に戻す
        </button>
      </div>
    </div>
  );
}
