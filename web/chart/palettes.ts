// The three colour sets of the chart: light and dark for the screen, monochrome for paper.
// Values are CSS colour texts.

export interface ChartPalette {
  /** Chart background, text halo. */
  readonly bodyBg: string;
  /** Week lines, outline of a missing actual bar. */
  readonly gridMajor: string;
  /** Day lines, row bottom lines. */
  readonly gridMinor: string;
  /** Default Saturday and Sunday column. */
  readonly weekend: string;
  /** Default public-holiday column. */
  readonly holiday: string;
  /** Today's column. */
  readonly today: string;
  /** Today line and its tag; planned drag ghost. */
  readonly todayLine: string;
  /** Planned bar of a work task. */
  readonly barWork: string;
  /** Actual bar; active task with an actual start. */
  readonly barActual: string;
  /** Completed task; actual bar of a completed task; actual drag ghost. */
  readonly barComplete: string;
  /** Planned end passed. */
  readonly barOverdue: string;
  /** Application bar and outline of its waiting band. */
  readonly barApplication: string;
  /** Fill of the waiting band after an application. */
  readonly barApplicationWait: string;
  readonly barInspection: string;
  readonly barCuring: string;
  readonly barNote: string;
  /** 1 px outline of solid bars. */
  readonly barOutline: string;
  /** Dashed frame of application bars, marks of inspection bars. */
  readonly barText: string;
  /** Bottom line of section rows. */
  readonly sectionBorder: string;
  /** Header background; S-curve panel. */
  readonly headerBg: string;
  /** Header text; arrows. */
  readonly headerText: string;
  /** Header lines, month lines across the body. */
  readonly headerBorder: string;
  /** Task labels, S-curve texts. */
  readonly rowText: string;
}

const lightColors: ChartPalette = Object.freeze({
  bodyBg: '#FFFFFF',
  gridMajor: 'rgba(100, 116, 139, 0.22)',
  gridMinor: 'rgba(100, 116, 139, 0.08)',
  weekend: '#F1F5F9',
  holiday: '#FEE2E2',
  today: '#FEF3C7',
  todayLine: '#F59E0B',
  barWork: '#F59E0B',
  barActual: '#F97316',
  barComplete: '#65A30D',
  barOverdue: '#DC2626',
  barApplication: '#DB2777',
  barApplicationWait: 'rgba(219, 39, 119, 0.15)',
  barInspection: '#9333EA',
  barCuring: '#94A3B8',
  barNote: '#0EA5E9',
  barOutline: 'rgba(0,0,0,0.15)',
  barText: '#1E293B',
  sectionBorder: '#CBD5E1',
  headerBg: '#F8FAFC',
  headerText: '#0F172A',
  headerBorder: '#CBD5E1',
  rowText: '#1E293B',
});

const darkColors: ChartPalette = Object.freeze({
  bodyBg: '#1E293B',
  gridMajor: 'rgba(203, 213, 225, 0.18)',
  gridMinor: 'rgba(203, 213, 225, 0.07)',
  weekend: 'rgba(203, 213, 225, 0.05)',
  holiday: 'rgba(251, 146, 60, 0.12)',
  today: 'rgba(250, 204, 21, 0.18)',
  todayLine: '#FACC15',
  barWork: '#F59E0B',
  barActual: '#FB923C',
  barComplete: '#84CC16',
  barOverdue: '#EF4444',
  barApplication: '#EC4899',
  barApplicationWait: 'rgba(236, 72, 153, 0.18)',
  barInspection: '#A855F7',
  barCuring: '#64748B',
  barNote: '#38BDF8',
  barOutline: 'rgba(255,255,255,0.15)',
  barText: '#1E293B',
  sectionBorder: 'rgba(203, 213, 225, 0.25)',
  headerBg: '#0F172A',
  headerText: '#F1F5F9',
  headerBorder: 'rgba(203, 213, 225, 0.3)',
  rowText: '#E2E8F0',
});

const paperColors: ChartPalette = Object.freeze({
  bodyBg: '#FFFFFF',
  gridMajor: 'rgba(0, 0, 0, 0.30)',
  gridMinor: 'rgba(0, 0, 0, 0.12)',
  weekend: '#EAEAEA',
  holiday: '#D6D6D6',
  today: '#FFE08A',
  todayLine: '#000000',
  barWork: '#9CA3AF',
  barActual: '#111827',
  barComplete: '#1F2937',
  barOverdue: '#000000',
  barApplication: '#374151',
  barApplicationWait: 'rgba(55, 65, 81, 0.20)',
  barInspection: '#6B7280',
  barCuring: '#E5E7EB',
  barNote: '#CBD5E1',
  barOutline: 'rgba(0,0,0,0.6)',
  barText: '#FFFFFF',
  sectionBorder: '#000000',
  headerBg: '#FFFFFF',
  headerText: '#000000',
  headerBorder: '#000000',
  rowText: '#000000',
});

/** The print set when printing, else the dark or the light screen set. */
export function chartColors(isDark = false, isPrint = false): ChartPalette {
  if (isPrint) return paperColors;
  return isDark ? darkColors : lightColors;
}

/** The monochrome set for paper. */
export function printColors(): ChartPalette {
  return paperColors;
}
