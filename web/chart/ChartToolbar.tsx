// The chart's toolbar: undo and redo, zoom presets, display toggles, editing modes, the
// selection badge, three popovers and the jump to today. All state lives in the chart screen.

import type { ReactNode } from 'react';
import type { CriticalPathResult } from '../schedule/analysisTypes';
import type { BaselineOverlay } from './decorations';
import { BASELINE_SCREEN_COLOR, baselineLegend } from './decorations';
import { zoomLevels } from './zoom';

export type ChartPopover = 'tips' | 'emphasis' | 'dayColor';
export type PopoverSide = 'left' | 'right';

const POPOVER_WIDTH: Record<ChartPopover, number> = { tips: 320, emphasis: 384, dayColor: 256 };

/**
 * Which edge of its button a popover aligns to: the tips open rightwards unless they would pass
 * the window's right edge; the other two open leftwards unless the button is near the left.
 */
export function popoverSide(kind: ChartPopover, button: { left: number; right: number }, windowWidth: number): PopoverSide {
  if (kind === 'tips') return button.left + 336 > windowWidth ? 'right' : 'left';
  return button.right <= (kind === 'emphasis' ? 392 : 264) ? 'left' : 'right';
}

export interface ChartToolbarProps {
  onUndo?: () => void;
  onRedo?: () => void;
  canUndo?: boolean;
  canRedo?: boolean;
  zoomIndex: number;
  onZoom: (index: number) => void;
  showDependencies: boolean;
  onShowDependencies: (on: boolean) => void;
  linkMode: boolean;
  onToggleLinkMode: () => void;
  showCP?: boolean;
  onShowCPChange?: (on: boolean) => void;
  cpResult?: CriticalPathResult | null;
  showSCurve?: boolean;
  onShowSCurveChange?: (on: boolean) => void;
  baseline?: BaselineOverlay | null;
  onBaselineClear?: () => void;
  dragEditing: boolean;
  onDragEditing: (on: boolean) => void;
  linkedMove: boolean;
  onLinkedMove: (on: boolean) => void;
  selectionSize: number;
  onClearSelection: () => void;
  parallelMode: boolean;
  onToggleParallel: () => void;
  candidateCount: number;
  enabledEmphasisCount: number;
  popover: ChartPopover | null;
  side: Record<ChartPopover, PopoverSide>;
  onPopover: (kind: ChartPopover, button: HTMLElement) => void;
  onToday: () => void;
  /** Contents of the three popovers. */
  tips: ReactNode;
  emphasisEditor: ReactNode;
  dayColorPanel: ReactNode;
}

const plain = 'border-slate-300 bg-white hover:bg-slate-50 dark:border-slate-600 dark:bg-slate-800 dark:hover:bg-slate-700';
/** A toolbar button; a pressed one takes its own colours instead of the plain white. */
const button = (pressed: string | false = false) => 'rounded border px-2 py-0.5 text-xs disabled:opacity-40 ' + (pressed || plain);
const divider = <span className="mx-1 h-5 w-px bg-slate-300" />;

function Popover(props: { kind: ChartPopover; open: boolean; side: PopoverSide; children: ReactNode }) {
  if (!props.open) return null;
  const marks = { tips: { 'data-gantt-tips': '' }, emphasis: { 'data-emphasis-panel': '' }, dayColor: { 'data-day-color-panel': '' } }[
    props.kind
  ];
  return (
    <div
      {...marks}
      data-chart-popover=""
      className="absolute top-full z-40 mt-1 rounded-md border border-slate-200 bg-white p-3 text-slate-800 shadow-lg dark:border-slate-600 dark:bg-slate-800 dark:text-slate-100"
      style={{ width: POPOVER_WIDTH[props.kind], [props.side]: 0 }}
    >
      {props.children}
    </div>
  );
}

function SelectionBadge({ size, onClear }: { size: number; onClear: () => void }) {
  return (
    <span
      data-selection-badge=""
      className="flex items-center gap-1 rounded px-1.5 py-0.5 whitespace-nowrap text-slate-900"
      style={{ background: 'var(--gold)' }}
      title="選択中のバーのどれかを掴んでドラッグすると、選んだ分だけが同じ日数だけ移動します（ほかの後工程は動きません）。Shift+ドラッグで追加、Shift+クリックで1本ずつ追加/解除、Esc で解除"
    >
      ▦ {size}件選択中
      <span className="hidden lg:inline">・掴んで動かすとこの{size}件だけ移動</span>
      <button type="button" title="選択を解除（Esc）" onClick={onClear}>
        ✕
      </button>
    </span>
  );
}

function ParallelButton({ active, onClick }: { active: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-pressed={active}
      className={button(active ? 'border-teal-600 bg-teal-600 text-white' : 'border-teal-500 bg-white text-teal-700') + ' whitespace-nowrap'}
      title="同時に進められる作業（矢印で前後に繋がっていない作業）を緑の点線で見せます。クリックすると、選んでいる作業をその開始日へ移します。同じ班・同じ場所かどうかはアプリでは分からないので、最後は人が決めてください"
      onClick={onClick}
    >
      ⇄ 並行先を選ぶ
    </button>
  );
}

export function ChartToolbar(p: ChartToolbarProps) {
  const cp = p.cpResult;
  const openButton = (kind: ChartPopover) => ({
    'data-popover-button': kind,
    onClick: (e: React.MouseEvent<HTMLButtonElement>) => p.onPopover(kind, e.currentTarget),
  });
  return (
    <div className="no-print relative flex flex-wrap items-center gap-1 border-b border-slate-200 bg-white px-2 py-1 text-xs dark:border-slate-700 dark:bg-slate-900 dark:text-slate-200" data-chart-toolbar="">
      {(p.onUndo || p.onRedo) && (
        <>
          <button type="button" className={button()} title="元に戻す (Ctrl+Z)" disabled={!p.canUndo} onClick={p.onUndo}>
            ↶ 戻る
          </button>
          <button type="button" className={button()} title="やり直す (Ctrl+Shift+Z)" disabled={!p.canRedo} onClick={p.onRedo}>
            ↷ 進む
          </button>
          {divider}
        </>
      )}
      <span className="text-slate-500">ビュー:</span>
      {zoomLevels.map((z, i) => (
        <button
          key={z.name}
          type="button"
          aria-pressed={i === p.zoomIndex}
          className={button()}
          style={i === p.zoomIndex ? { background: 'var(--navy)', color: '#FFFFFF' } : undefined}
          onClick={() => p.onZoom(i)}
        >
          {z.name}
        </button>
      ))}
      {divider}
      <label className="flex items-center gap-1">
        <input type="checkbox" checked={p.showDependencies} onChange={(e) => p.onShowDependencies(e.target.checked)} />
        依存矢印
      </label>
      <button
        type="button"
        aria-pressed={p.linkMode}
        className={button(p.linkMode && 'border-sky-400 bg-sky-100 text-sky-800')}
        title="作業どうしを矢印（前の作業が終わってから後の作業を始める）で繋ぎます。前の作業のバーから後の作業のバーへドラッグするか、2 本を順にクリック。同じ組をもう一度繋ぐと外せます。Esc で選び直し、もう一度押すと終わります"
        onClick={p.onToggleLinkMode}
      >
        ➝ 矢印を引く{p.linkMode ? '（ON）' : ''}
      </button>
      {p.linkMode && <span className="text-sky-700">前の作業のバー → 後の作業のバーへドラッグ（または順にクリック）。同じ組をもう一度＝外す</span>}
      {p.onShowCPChange && (
        <label
          className="flex items-center gap-1"
          title="竣工の日を決めている作業の並びを赤枠で目立たせます。バーにマウスを乗せると、その作業があと何日（稼働日）遅れても竣工に響かないかが出ます。矢印（前の作業が終わってから始める）で繋いだ作業が対象です。ON のまま出力すると詳細A3・PDF/印刷・Excel にも出ます"
        >
          <input type="checkbox" checked={!!p.showCP} onChange={(e) => p.onShowCPChange?.(e.target.checked)} />⚡ クリティカル
        </label>
      )}
      {cp && cp.hasCycle && <span className="text-red-600">（矢印が輪になっていて計算できません）</span>}
      {cp && !cp.hasCycle && p.showCP && cp.fsEdgeCount === 0 && (
        <span
          className="text-amber-600"
          title="作業どうしの矢印（前の作業が終わってから始める）が 1 本も無いので、竣工日に終わる作業だけがクリティカルになります。矢印は、工種を標準の施工手順から足したときに付くほか、「➝ 矢印を引く」や作業の編集の「先行作業」で付けられます"
        >
          （依存関係なし・竣工日の作業のみ）
        </span>
      )}
      {cp && !cp.hasCycle && p.showCP && cp.fsEdgeCount > 0 && (
        <span className="text-slate-500">
          （{cp.critical.size}件 / 依存{cp.fsEdgeCount}本）
        </span>
      )}
      {p.onShowSCurveChange && (
        <label className="flex items-center gap-1">
          <input type="checkbox" checked={!!p.showSCurve} onChange={(e) => p.onShowSCurveChange?.(e.target.checked)} />
          S字曲線重ね
        </label>
      )}
      {p.baseline && (
        <span
          className="flex items-center gap-1 rounded bg-violet-100 px-1.5 py-0.5 text-violet-800"
          title="計画バーの上の紫の線が、基準工程で保存した期間です。基準に無い作業（後で追加）には線がありません。ON のまま出力すると詳細A3・総合A3・PDF/印刷・Excel にも出ます"
        >
          <span style={{ display: 'inline-block', width: 16, height: 2, background: BASELINE_SCREEN_COLOR }} />
          {baselineLegend(p.baseline)}
          {p.baseline.missing > 0 && (
            <span className="text-amber-600">（基準にあって今は無い作業 {p.baseline.missing} 件は行が無いので出ません）</span>
          )}
          {p.onBaselineClear && (
            <button type="button" title="重ね表示をやめる" onClick={p.onBaselineClear}>
              ✕
            </button>
          )}
        </span>
      )}
      <label className="flex items-center gap-1">
        <input type="checkbox" checked={p.dragEditing} onChange={(e) => p.onDragEditing(e.target.checked)} />
        D&amp;D編集
      </label>
      <label
        className={'flex items-center gap-1' + (p.dragEditing ? '' : ' opacity-40') + (p.dragEditing && p.linkedMove ? ' font-bold text-sky-600' : '')}
        title="ONにしてバーを掴んで動かすと、そのバーの開始日以降にある全作業（実績が入ったものは除く）が同じ日数だけまとめて動きます。着工が延びたとき・全体をずらすときに。ドラッグ中は、一緒に動く作業が空色の薄いバーで見えます。一部の作業だけ動かしたいときは、空き所からドラッグして囲み、囲んだバーのどれかを掴んで動かしてください（ONのままでも、選んだバーを掴んだときは選んだ分だけ動きます）"
      >
        <input
          type="checkbox"
          checked={p.dragEditing && p.linkedMove}
          disabled={!p.dragEditing}
          onChange={(e) => p.onLinkedMove(e.target.checked)}
        />
        🔗 後工程も連動
      </label>
      {/*
        The badge, the parallel button and its hint float under the toolbar's right end, out of
        its flow, so a selection never rewraps the toolbar and moves the chart under the pointer.
      */}
      {(p.selectionSize > 0 || p.parallelMode) && (
        <span
          className="absolute top-full right-2 z-30 mt-1 flex items-center gap-1 rounded bg-white/95 p-0.5 shadow dark:bg-slate-900/95"
          data-selection-slot=""
        >
          {p.selectionSize > 0 && <SelectionBadge size={p.selectionSize} onClear={p.onClearSelection} />}
          {p.selectionSize === 1 && <ParallelButton active={p.parallelMode} onClick={p.onToggleParallel} />}
          {p.parallelMode && <span className="text-teal-700">緑の点線バー（{p.candidateCount} 件）をクリック＝その開始日へ並行移動（Esc 解除）</span>}
        </span>
      )}
      <span className="relative">
        <button
          type="button"
          data-gantt-tips-button=""
          className={button()}
          title="ガントでのマウスの使い方（囲んでまとめて動かす・Alt+クリックで入らない日 など）"
          {...openButton('tips')}
        >
          ？ 操作のこつ
        </button>
        <Popover kind="tips" open={p.popover === 'tips'} side={p.side.tips}>
          {p.tips}
        </Popover>
      </span>
      <span className="relative">
        <button
          type="button"
          className={button((p.popover === 'emphasis' || p.enabledEmphasisCount > 0) && 'border-amber-400 bg-amber-50 text-amber-800')}
          title="期間・工種・作業行・工事外の調整を、色と透過を付けて目立たせます（印刷・A3・Excel にも反映）"
          {...openButton('emphasis')}
        >
          ✨ 強調{p.enabledEmphasisCount > 0 ? '（' + p.enabledEmphasisCount + '）' : ''}
        </button>
        <Popover kind="emphasis" open={p.popover === 'emphasis'} side={p.side.emphasis}>
          {p.emphasisEditor}
        </Popover>
      </span>
      <span className="relative">
        <button
          type="button"
          className={button()}
          title="土曜・日曜・祝日・調整日（音出しNG等）の帯色を設定します。全行に縦の帯を引くので、どの行を見ていても日の種類が分かります"
          {...openButton('dayColor')}
        >
          🎨 帯色
        </button>
        <Popover kind="dayColor" open={p.popover === 'dayColor'} side={p.side.dayColor}>
          {p.dayColorPanel}
        </Popover>
      </span>
      <button type="button" className={button()} onClick={p.onToday}>
        ◎ 今日
      </button>
    </div>
  );
}
