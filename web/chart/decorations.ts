// The chart's decoration settings in one import: day colours, emphasis bands, section bands
// and the baseline overlay, with the colour helpers that every painter uses.
export { toHexColor, contrastTextColor } from './colorMath';
export type { DayHighlight } from './dayHighlight';
export {
  serializeDayHighlight,
  saveLocalDayHighlight,
  dayHighlightOf,
  dayColumnColor,
  noteBandColor,
  noteDaysOf,
} from './dayHighlight';
export type { Emphasis, EmphasisKind, RangeEmphasis } from './emphasis';
export {
  serializeEmphases,
  emphasesOf,
  newEmphasis,
  emphasisFill,
  emphasisStroke,
} from './emphasis';
export type { SectionEmphasisExtent } from './emphasisScope';
export { rangeEmphases, rowEmphases, sectionEmphases, emphasisLabel } from './emphasisScope';
export type { SectionBandSetting } from './sectionBand';
export {
  defaultSectionBand,
  serializeSectionBand,
  saveLocalSectionBand,
  sectionBandOf,
  sectionBandColor,
} from './sectionBand';
export type { BaselineOverlay, BaselineSpan } from './baselineOverlay';
export {
  BASELINE_SCREEN_COLOR,
  BASELINE_PRINT_COLOR,
  BASELINE_EXCEL_COLOR,
  baselineLegend,
} from './baselineOverlay';
export { drawBaselineBar, baselineLineY } from './baselineBar';
