// The about page: product and version, the data-source notice, the support box, and the
// agreement and the third-party notice as two tabs with jump chips.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { DataSourceNotices, THIRD_PARTY_TAB_LABEL } from '../data/seed/notices';
import { PUBLISHER_NAME } from '../frame/productSettings';
import { useAsyncLoad } from '../frame/useAsyncLoad';
import { APP_VERSION, getAppVersion } from '../host/app';
import { DocBlockView } from './DocBlockView';
import { articleJumps, scrollToAnchor } from './docJumps';
import { docAnchorId, parseDocument, type DocBlock } from './docMarkup';
import { SupportBox } from './SupportBox';
import { EULA_TEXT } from './texts/eulaText';
import { THIRD_PARTY_NOTICE_TEXT } from './texts/thirdPartyNotice';

type AboutTab = 'eula' | 'thirdParty';

// Parsed once, on the first showing of the page.
let parsedDocuments: { eula: DocBlock[]; thirdParty: DocBlock[] } | null = null;
function documents() {
  parsedDocuments ??= { eula: parseDocument(EULA_TEXT), thirdParty: parseDocument(THIRD_PARTY_NOTICE_TEXT) };
  return parsedDocuments;
}

const chipClass =
  'rounded-full border border-slate-300 bg-white px-2.5 py-0.5 text-xs text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-800 dark:text-slate-200 dark:hover:bg-slate-700';

export function AboutPage() {
  const [tab, setTab] = useState<AboutTab>('eula');
  const version = useAsyncLoad(getAppVersion, []).data ?? APP_VERSION;
  const docs = useMemo(documents, []);
  const jumps = useMemo(() => articleJumps(docs.eula), [docs]);

  const blocks = tab === 'eula' ? docs.eula : docs.thirdParty;

  return (
    <div className="min-h-full bg-slate-50 dark:bg-slate-900">
      <div className="mx-auto max-w-[64rem] space-y-4 p-6">
        <Link to="/" className="text-xs text-sky-700 hover:underline dark:text-sky-300">
          ← ダッシュボードへ戻る
        </Link>
        <h1 className="text-xl font-bold text-[var(--heading)]">情報・ライセンス</h1>
        <p className="text-sm">
          Plinvoro（プリンヴォロ） v{version} · {PUBLISHER_NAME}
        </p>
        <p className="text-xs text-slate-500 dark:text-slate-400">{DataSourceNotices.aboutShort}</p>
        <SupportBox version={version} />

        <div role="tablist" className="flex gap-1 border-b border-slate-200 dark:border-slate-700">
          <DocTab active={tab === 'eula'} onSelect={() => setTab('eula')}>
            使用許諾条件（EULA）
          </DocTab>
          <DocTab active={tab === 'thirdParty'} onSelect={() => setTab('thirdParty')}>
            {THIRD_PARTY_TAB_LABEL}
          </DocTab>
        </div>

        {tab === 'thirdParty' ? (
          <div className="flex flex-wrap gap-1.5">
            <button
              type="button"
              className={chipClass}
              onClick={() => scrollToAnchor(docAnchorId(DataSourceNotices.heading))}
            >
              {DataSourceNotices.heading}へ ↓
            </button>
          </div>
        ) : (
          jumps.length > 0 && (
            <div className="flex flex-wrap items-center gap-1.5">
              <span className="text-xs text-slate-500 dark:text-slate-400">条へジャンプ:</span>
              {jumps.map((jump) => (
                <button
                  key={jump.heading}
                  type="button"
                  title={jump.heading}
                  className={chipClass}
                  onClick={() => scrollToAnchor(docAnchorId(jump.heading))}
                >
                  {jump.label}
                </button>
              ))}
            </div>
          )
        )}

        <article className="doc-body rounded-lg border border-slate-200 bg-white p-6 text-[13px] dark:border-slate-700 dark:bg-slate-800">
          {blocks.map((block, index) => (
            <DocBlockView key={`${tab}-${index}`} block={block} />
          ))}
        </article>
      </div>
    </div>
  );
}

function DocTab({ active, onSelect, children }: { active: boolean; onSelect: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onSelect}
      className={`-mb-px border-b-2 px-3 py-1.5 text-sm ${
        active
          ? 'border-[var(--gold)] font-bold text-slate-900 dark:text-slate-100'
          : 'border-transparent text-slate-500 hover:text-slate-700 dark:text-slate-400 dark:hover:text-slate-200'
      }`}
    >
      {children}
    </button>
  );
}
