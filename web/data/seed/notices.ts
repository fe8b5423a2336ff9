// Notices about where the built-in data comes from, shown beside it on several screens.

/** Date of the statutes the built-in texts were checked against. */
export const LAW_AS_OF = '2026-09-27';

export const THIRD_PARTY_TAB_LABEL = '第三者ソフトウェア・出典';

/** "2026-09-27" → "2026年9月27日". */
export function formatLawDate(date: string): string {
  const [y, m, d] = date.split('-').map(Number);
  return `${y}年${m}月${d}日`;
}

function withDate(text: string): string {
  return text.replace('{date}', formatLawDate(LAW_AS_OF));
}

export const DataSourceNotices = {
  heading: '同梱データの出典',
  aboutShort:
    '標準工程テンプレートの一部と一部の手順の歩掛りは、国土交通省のウェブサイトで公開されている資料（公共建築改修工事標準仕様書、公共建築工事標準単価積算基準など）をもとに、当社が選び、要約し、換算したものです。これらの資料の作成者が作成または確認したものではありません。歩掛りマスタの初期値は当社が設定した目安です。出典の一覧は「' +
    THIRD_PARTY_TAB_LABEL +
    '」タブに載せています。',
  rateMaster:
    '初期値は当社が設定した目安で、国などの資料の数値を示すものではありません。現場の条件や自社の実績に合わせて直してください。',
  templateRate:
    '※ 日数の初期値は当社が置いた仮の値です。数量で日数が変わる手順は、ひとまず1日で置いています。数量・人数・現場の条件（段取り・手待ち・搬入・天候など）に合わせて直してください。寒い時期などの施工の条件は、各手順の説明に注意として書いてあります（日程は動かしません）。',
  templateLaw: withDate(
    '※ 法令名・届出の時期は{date}時点の法令をもとにした初期値です。要否と期限は工事の条件・地域の条例・法令の改正で変わるため、所管の窓口でお確かめください。',
  ),
  applicationReferenceLaw: withDate(
    '法令名・条番号・届出の時期は、{date}に e-Gov 法令検索で確認した内容をもとにしています。その後の改正は反映されていない場合があります。届出・検査の要否と期限は、所管の窓口でお確かめください。',
  ),
} as const;

export interface DataSource {
  key: string;
  title: string;
}

/** Sources of the built-in data, in the order they are listed; only the keys go into the database. */
export const dataSources: readonly DataSource[] = [
  { key: 'KR7', title: '公共建築改修工事標準仕様書（建築工事編）令和7年版' },
  { key: 'KR7E', title: '公共建築改修工事標準仕様書（電気設備工事編）令和7年版' },
  { key: 'KR7M', title: '公共建築改修工事標準仕様書（機械設備工事編）令和7年版' },
  { key: 'HY7', title: '公共建築工事標準仕様書（建築工事編）令和7年版' },
  { key: 'TK8', title: '公共建築工事標準単価積算基準（令和8年改定）' },
  { key: 'SB8', title: '公共建築工事積算研究会参考歩掛り（令和8年）' },
  { key: 'YKP', title: '公共工事標準請負契約約款' },
  { key: 'YKM', title: '民間建設工事標準請負契約約款（甲）' },
  { key: 'LAW', title: 'e-Gov 法令検索で確認した法令' },
];
