// The "💡 ヒント" view of the project page: short operating hints under coloured headings.
import { HINT_GROUPS, type Hint } from './texts/hintGroups';

export function HintsPage() {
  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto max-w-[64rem] space-y-6 p-6">
        <header className="space-y-1">
          <h2 className="text-xl font-bold text-[var(--heading)]">操作ヒント</h2>
          <p className="text-sm text-slate-600 dark:text-slate-300">
            よく使う操作をまとめました。少額工事はまず「⚡ クイック作成」から、現場の言葉で作業を打ち込んでいくのが近道です。
            ガントのマウスの使い方は、ガントの上の「？ 操作のこつ」でも見られます。
          </p>
        </header>
        {HINT_GROUPS.map((group) => (
          <section key={group.heading} aria-label={group.heading} className="space-y-2">
            <h3
              className="inline-block rounded px-3 py-1 text-sm font-bold text-white"
              style={{ backgroundColor: group.color }}
            >
              {group.heading}
            </h3>
            <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
              {group.hints.map((hint) => (
                <HintCard key={hint.title} hint={hint} />
              ))}
            </div>
          </section>
        ))}
        <p className="text-xs text-slate-500 dark:text-slate-400">
          ※ ヒントは目安です。申請・届出が要るかどうかは、規模・高さ・足場などを置いておく期間といった条件で変わります。労基署・自治体などの窓口でお確かめください。
        </p>
      </div>
    </div>
  );
}

function HintCard({ hint }: { hint: Hint }) {
  return (
    <article className="flex gap-3 rounded-lg border border-slate-200 bg-white p-3 dark:border-slate-700 dark:bg-slate-800">
      <span aria-hidden="true" className="shrink-0 text-2xl leading-none">
        {hint.icon}
      </span>
      <div className="min-w-0 space-y-1">
        <h4 className="text-sm font-bold">{hint.title}</h4>
        <p className="text-sm">
          <span className="mr-1.5 rounded bg-slate-100 px-1.5 py-0.5 text-[11px] text-slate-500 dark:bg-slate-700 dark:text-slate-300">
            操作
          </span>
          {hint.how}
        </p>
        <p className="text-xs text-slate-500 dark:text-slate-400">{hint.what}</p>
      </div>
    </article>
  );
}
