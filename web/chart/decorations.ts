// The chart's decoration settings in one import: day colours, emphasis bands, section bands
// and the baseline overlay, with the colour helpers that every painter uses.
export { hexTint, toHexColor, contrastTextColor } from './colorMath';
export type { DayHighlight, DayColumnContext } from './dayHighlight';
export {
  DAY_TINT_ALPHA,
  NOTE_DAY_COLOR,
  NOTE_DAY_ALPHA,
  DAY_HIGHLIGHT_STORAGE_KEY,
  parseDayHighlight,
  serializeDayHighlight,
  readLocalDayHighlight,
  saveLocalDayHighlight,
  dayHighlightOf,
  dayColumnColor,
  noteBandColor,
  noteDaysOf,
} from './dayHighlight';
export type { Emphasis, EmphasisKind, RangeEmphasis, SectionEmphasis, RowEmphasis, NoteEmphasis } from './emphasis';
export {
  EMPHASIS_DEFAULTS,
  MIN_EMPHASIS_OPACITY,
  MAX_EMPHASIS_OPACITY,
  clampOpacity,
  normalizeEmphasis,
  parseEmphases,
  serializeEmphases,
  emphasesOf,
  newEmphasis,
  emphasisFill,
  emphasisStroke,
} from './emphasis';
export type { SectionEmphasisExtent } from './emphasisScope';
export { rangeEmphases, allNoteTasks, rowEmphases, sectionEmphases, emphasisLabel } from './emphasisScope';
export type { SectionBandSetting } from './sectionBand';
export {
  defaultSectionBand,
  SECTION_BAND_STORAGE_KEY,
  normalizeSectionBand,
  parseSectionBand,
  serializeSectionBand,
  readLocalSectionBand,
  saveLocalSectionBand,
  sectionBandOf,
  sectionBandColor,
} from './sectionBand';
export type { BaselineOverlay, BaselineSpan } from './baselineOverlay';
export {
  BASELINE_SCREEN_COLOR,
  BASELINE_PRINT_COLOR,
  BASELINE_EXCEL_COLOR,
  buildBaselineOverlay,
  mergeSpans,
  baselineLegend,
} from './baselineOverlay';
export { drawBaselineBar, baselineLineY } from './baselineBar';
