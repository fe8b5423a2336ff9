// The notice of the software and data sources this build uses, composed in the document markup
// from the component list below and the data-source list of the seed notices.
import { PUBLISHER_NAME } from '../../frame/productSettings';
import { DataSourceNotices, dataSources, type DataSource } from '../../data/seed/notices';

export interface SoftwareComponent {
  name: string;
  version: string;
  /** SPDX expression, or a plain statement where the component carries no licence. */
  license: string;
  /** How this build takes the component in. */
  use: string;
}

export interface ComponentEcosystem {
  heading: string;
  components: SoftwareComponent[];
}

/** The date the component list was checked against the build. */
export const COMPONENT_LIST_DATE = '2026-12-17';

export const COMPONENT_ECOSYSTEMS: readonly ComponentEcosystem[] = [
  {
    heading: '画面（npm パッケージ）',
    components: [
      { name: 'react', version: '19.3.1', license: 'MIT', use: '画面に同梱' },
      { name: 'react-dom', version: '19.3.1', license: 'MIT', use: '画面に同梱' },
      { name: 'react-router', version: '7.18.8', license: 'MIT', use: '画面に同梱' },
      { name: 'zustand', version: '5.1.0', license: 'MIT', use: '画面に同梱' },
      { name: 'tailwindcss', version: '4.3.5', license: 'MIT', use: '生成したスタイルを同梱' },
      { name: 'exceljs', version: '4.4.0', license: 'MIT', use: '画面に同梱（Excel 出力）' },
      { name: 'pdfjs-dist', version: '5.6.205', license: 'Apache-2.0', use: '画面に同梱（PDF の表示）' },
    ],
  },
  {
    heading: '本体（C++ ライブラリ）',
    components: [
      { name: 'SQLite', version: '3.40.1', license: 'パブリックドメイン', use: 'OS の共有ライブラリを動的リンク' },
      { name: 'GTK', version: '3.24.38', license: 'LGPL-2.1-or-later', use: 'OS の共有ライブラリを動的リンク' },
      { name: 'WebKitGTK', version: '2.50.6（API 4.1）', license: 'LGPL-2.0-or-later AND BSD-2-Clause', use: 'OS の共有ライブラリを動的リンク' },
      { name: 'nlohmann-json', version: '3.11.2', license: 'MIT', use: 'ヘッダーのみ・本体に組み込み' },
    ],
  },
];

/** Licence families for the audit table, in the order they are listed. */
export function licenseCategory(license: string): string {
  if (license.startsWith('LGPL')) return 'LGPL（ソースコードの提供が必要）';
  if (license === 'MIT') return 'MIT';
  if (license.startsWith('Apache')) return 'Apache-2.0';
  if (license === 'パブリックドメイン') return 'ライセンス表記なし（パブリックドメイン）';
  return 'その他';
}

/** Rows of the audit table: category and count, in the order the categories first appear. */
export function licenseCounts(ecosystems: readonly ComponentEcosystem[]): Array<[string, number]> {
  const counts = new Map<string, number>();
  for (const ecosystem of ecosystems) {
    for (const component of ecosystem.components) {
      const category = licenseCategory(component.license);
      counts.set(category, (counts.get(category) ?? 0) + 1);
    }
  }
  return [...counts];
}

function formatListDate(date: string): string {
  const [y, m, d] = date.split('-').map(Number);
  return `${y}年${m}月${d}日`;
}

// A bar inside a cell would split it.
const cell = (text: string) => text.replaceAll('|', '／');

function componentTable(ecosystem: ComponentEcosystem): string {
  const rows = ecosystem.components.map(
    (c) => `| ${cell(c.name)} | ${cell(c.version)} | ${cell(c.license)} | ${cell(c.use)} |`,
  );
  return [`### ${ecosystem.heading}`, '', '| パッケージ | 版 | ライセンス | 採用 |', '|---|---|---|---|', ...rows].join('\n');
}

function dataSourceItems(sources: readonly DataSource[]): string {
  return sources.map((source) => `- ${source.title}（改変して利用）`).join('\n');
}

export function buildThirdPartyNotice(
  ecosystems: readonly ComponentEcosystem[] = COMPONENT_ECOSYSTEMS,
  sources: readonly DataSource[] = dataSources,
): string {
  const total = ecosystems.reduce((sum, ecosystem) => sum + ecosystem.components.length, 0);
  const auditRows = licenseCounts(ecosystems).map(([category, count]) => `| ${category} | ${count} |`);
  return [
    '# Plinvoro が使用するソフトウェアのライセンス',
    '',
    'Plinvoro のこの版は、以下のオープンソースソフトウェアを使用しています。これらのソフトウェアの著作権その他の権利は、それぞれの権利者に帰属します。これらの部分には、使用許諾条件よりもそれぞれのライセンス条件が優先して適用されます。',
    '',
    `一覧の作成日: ${formatListDate(COMPONENT_LIST_DATE)}`,
    '',
    '## ライセンスの確認',
    '',
    '| 区分 | 件数 |',
    '|---|---|',
    ...auditRows,
    `| 合計 | ${total} |`,
    '',
    '- GTK と WebKitGTK は LGPL（GNU Lesser General Public License など）で提供されています（WebKitGTK の一部は BSD ライセンス）。本ソフトウェアはこれらを改変せず、OS が提供する共有ライブラリとして動的にリンクして使っています。お客様はこれらを改変した版に差し替えて使うことができ、ソースコードは各プロジェクトおよび OS の配布元から入手できます。入手が難しいときは、当社にお問い合わせいただければ、使用している版のソースコードを提供します。',
    '- SQLite は作者により著作権が放棄され、パブリックドメインとして公開されているため、ライセンスの表記はありません。',
    '- 各パッケージが内部で使う依存パッケージのライセンスは、各パッケージの配布物に含まれる表示に従います。',
    '',
    '## ソフトウェアの一覧',
    '',
    ...ecosystems.flatMap((ecosystem) => [componentTable(ecosystem), '']),
    `## ${DataSourceNotices.heading}`,
    '',
    '標準工程テンプレートの一部と一部の歩掛りは、次の公開資料をもとに当社が選び、要約し、換算したものです。いずれも資料をそのまま収録したものではなく、当社が改変しています。資料の作成者が作成または確認したものではありません。',
    '',
    dataSourceItems(sources),
    '',
    '### 利用条件について',
    '',
    '- 国の機関のウェブサイトで公開されている資料は、各サイトの利用規約に従い、出典を示したうえで編集・加工して利用しています。',
    '- 法令の条文は、著作権法第13条により著作権の目的となりません。法令の内容は、e-Gov 法令検索で確認した時点のものです。',
    '- 資料の内容についての問い合わせは、資料の作成者ではなく当社へお寄せください。',
    '',
    '### 歩掛りの換算について',
    '',
    '- 資料に示された単位数量あたりの所要人工などを、1日あたりの施工量または1か所あたりの日数に換算し、現場で使いやすい値に丸めています。',
    `- ${DataSourceNotices.rateMaster}`,
    '',
    '-----',
    '',
    `© 2026 ${PUBLISHER_NAME}`,
    '',
  ].join('\n');
}

export const THIRD_PARTY_NOTICE_TEXT = buildThirdPartyNotice();
