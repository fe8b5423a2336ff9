// The project page's bar: six view tabs on the left, the command buttons and the output menu
// on the right. Buttons show a short label below the breakpoint (80rem, or 96rem while the
// before-permit button is shown) with the spoken text for screen readers, the full label above.
import type { ReactNode } from 'react';
import { useEscapeKey } from '../frame/useEscapeKey';
import type { View } from './useProjectCommands';

export const VIEW_TABS: ReadonlyArray<[View, string]> = [
  ['gantt', 'ガントチャート'],
  ['table', 'タスク表'],
  ['scurve', 'S字曲線'],
  ['progress', '出来高表'],
  ['basis', '📐 工期の根拠'],
  ['hints', '💡 ヒント'],
];

interface LabelProps {
  short: string;
  full: string;
  spoken: string;
  wide: boolean;
}

function ResponsiveLabel({ short, full, spoken, wide }: LabelProps) {
  const [shortClass, fullClass] = wide ? ['2xl:hidden', 'hidden 2xl:inline'] : ['xl:hidden', 'hidden xl:inline'];
  return (
    <>
      <span className={shortClass}>
        {short}
        <span className="sr-only">（{spoken}）</span>
      </span>
      <span className={fullClass}>{full}</span>
    </>
  );
}

interface CommandButtonProps {
  title: string;
  className: string;
  onClick: () => void;
  children: ReactNode;
  wide: boolean;
  disabled?: boolean;
  expanded?: boolean;
}

function CommandButton({ title, className, onClick, children, wide, disabled, expanded }: CommandButtonProps) {
  return (
    <button
      type="button"
      title={title}
      onClick={onClick}
      disabled={disabled}
      aria-expanded={expanded}
      className={`shrink-0 rounded border py-1 text-xs whitespace-nowrap disabled:cursor-wait disabled:opacity-70 ${
        wide ? 'px-2 2xl:px-3' : 'px-2 xl:px-3'
      } ${className}`}
    >
      {children}
    </button>
  );
}

const OUTPUT_ENTRIES = [
  ['📥', 'Excel 出力', '6シート（サマリ・詳細工程表・S字 ほか）', 'workbook'],
  ['📑', '工期の根拠（Excel）', '歩掛の根拠・週休2日・人員の山積み・当初工程との比較・出来高の帯', 'basis'],
  ['🖨️', 'PDF / 印刷（期間選択）', '月間・週間ほか。期間ぴったりの日付で A4/A3 1枚', 'period'],
  ['📐', '総合A3（工種俯瞰）', '全期間を工種ごと1本のバーでA3 1ページ', 'summary'],
  ['📋', '詳細A3（全作業1枚）', '全タスク行を自動縮小してA3 1ページ', 'detailed'],
  null,
  ['💾', 'プロジェクト書き出し（.plinvoro）', '作業・依存・写真込み。別PCへの持ち運びに', 'file'],
] as const;

export type OutputCommand = 'workbook' | 'basis' | 'period' | 'summary' | 'detailed' | 'file';

interface ProjectCommandBarProps {
  view: View;
  onView: (view: View) => void;
  foundCount: number;
  beforePermitCount: number;
  onFound: () => void;
  onBeforePermit: () => void;
  menuOpen: boolean;
  onMenuToggle: () => void;
  onOutput: (command: OutputCommand) => void;
  exportTitle: string | null;
  onBudget: () => void;
  onRebuild: () => void;
  onAttach: () => void;
  onAddSections: () => void;
}

export function ProjectCommandBar(props: ProjectCommandBarProps) {
  const wide = props.beforePermitCount > 0;
  const exporting = props.exportTitle !== null;
  return (
    <div
      className={`no-print flex flex-wrap items-end justify-between border-b border-slate-200 bg-white px-4 dark:border-slate-700 dark:bg-slate-800 ${
        wide ? 'gap-2 2xl:gap-3' : 'gap-2 xl:gap-3'
      }`}
    >
      <div role="tablist" className={`flex ${wide ? 'gap-1 2xl:gap-2' : 'gap-1 xl:gap-2'}`}>
        {VIEW_TABS.map(([view, label]) => {
          const active = props.view === view;
          return (
            <button
              key={view}
              type="button"
              role="tab"
              aria-selected={active}
              data-view={view}
              onClick={() => props.onView(view)}
              className={`border-b-2 px-3 py-2 short:py-1 text-sm whitespace-nowrap ${
                active ? 'text-slate-900 dark:text-white' : 'border-transparent text-slate-500 dark:text-slate-400'
              }`}
              style={active ? { borderBottomColor: 'var(--gold)' } : undefined}
            >
              {label}
            </button>
          );
        })}
      </div>
      <div className={`relative flex flex-wrap items-center py-1.5 short:py-1 ${wide ? 'gap-1.5 2xl:gap-2' : 'gap-1.5 xl:gap-2'}`}>
        {props.foundCount > 0 && (
          <CommandButton wide={wide} title="入れた作業から見つけた申請・検査・届出の一覧" onClick={props.onFound}
            className="border-amber-400 font-medium text-amber-700 dark:text-amber-300">
            ⚠ 届出 {props.foundCount}
          </CommandButton>
        )}
        {props.beforePermitCount > 0 && (
          <CommandButton wide={wide}
            title="申請の許可が下りる前に後続作業が始まっている工程があります（クリックで一覧と前倒し是正）"
            onClick={props.onBeforePermit} className="border-red-400 font-bold text-red-700 dark:text-red-300">
            <ResponsiveLabel wide={wide} short={`⛔ 許可前 ${props.beforePermitCount}`} full={`⛔ 許可前着工 ${props.beforePermitCount}`}
              spoken={`許可前着工${props.beforePermitCount} 件`} />
          </CommandButton>
        )}
        <CommandButton wide={wide} disabled={exporting} expanded={props.menuOpen}
          title={exporting ? `${props.exportTitle}…（終わるまでお待ちください）` : 'Excel・PDF/印刷・A3・プロジェクト書き出し'}
          onClick={props.onMenuToggle}
          className={`border-green-500 ${props.menuOpen ? 'bg-green-600 text-white' : 'text-green-700 dark:text-green-300'}`}>
          {exporting ? '⏳ 作成中…' : '📤 出力 ▾'}
        </CommandButton>
        <CommandButton wide={wide} onClick={props.onBudget} className="border-purple-400 text-purple-700 dark:text-purple-300"
          title="予算取込：Tulvexa（見積統合）の実行予算JSONを取り込み、工種＋名称のみ作業＋金額として展開します。日程は後から入力">
          <ResponsiveLabel wide={wide} short="📊 予算" full="📊 予算取込" spoken="予算取込" />
        </CommandButton>
        <CommandButton wide={wide} onClick={props.onRebuild} className="border-emerald-500 text-emerald-700 dark:text-emerald-300"
          title="数量→再作成：数量と歩掛から日数をまとめて計算し、矢印のつながりはそのままに工程を組み直します。書き換える前に、新しい日数と工期に収まるかを見せ、バックアップを取ります">
          <ResponsiveLabel wide={wide} short="🧮 再作成" full="🧮 数量→再作成" spoken="数量→再作成" />
        </CommandButton>
        <CommandButton wide={wide} onClick={props.onAttach} className="border-sky-400 text-sky-700 dark:text-sky-300"
          title="画像/PDF：図面（ガント）上に写真・PDFを貼り付ける（PDFは各ページを画像化）。配置はドラッグで移動・リサイズできます">
          <ResponsiveLabel wide={wide} short="📷 貼る" full="📷 画像/PDF" spoken="画像/PDF" />
        </CommandButton>
        <CommandButton wide={wide} onClick={props.onAddSections} className="border-slate-400 text-slate-700 dark:text-slate-200"
          title="＋ 工種セクション：工種を足します（標準の施工手順・マイテンプレートから）">
          <ResponsiveLabel wide={wide} short="＋ 工種" full="＋ 工種セクション" spoken="工種セクション" />
        </CommandButton>
        {props.menuOpen && <OutputMenu onClose={props.onMenuToggle} onOutput={props.onOutput} />}
      </div>
    </div>
  );
}

function OutputMenu({ onClose, onOutput }: { onClose: () => void; onOutput: (command: OutputCommand) => void }) {
  useEscapeKey(true, onClose);
  return (
    <>
      <div className="fixed inset-0 z-40" data-output-menu-backdrop="" onClick={onClose} />
      <div role="menu" className="absolute top-full right-0 z-50 mt-1 w-72 max-w-[calc(100vw-1rem)] rounded-md border border-slate-200 bg-white py-1 shadow-lg dark:border-slate-700 dark:bg-slate-800">
        {OUTPUT_ENTRIES.map((entry, i) =>
          entry === null ? (
            <div key={`divider-${i}`} className="my-1 border-t border-slate-200 dark:border-slate-700" />
          ) : (
            <button
              key={entry[3]}
              type="button"
              role="menuitem"
              className="flex w-full gap-2 px-3 py-2 text-left hover:bg-slate-100 dark:hover:bg-slate-700"
              onClick={() => {
                onClose();
                onOutput(entry[3]);
              }}
            >
              <span aria-hidden="true">{entry[0]}</span>
              <span className="min-w-0">
                <span className="block text-sm font-medium">{entry[1]}</span>
                <span className="block text-xs break-words whitespace-normal text-slate-500 dark:text-slate-400">{entry[2]}</span>
              </span>
            </button>
          ),
        )}
      </div>
    </>
  );
}
