// The built-in master data, as other modules read it.
export { seedConstructionTypes } from './constructionTypes';
export { seedWorkCategories, MISC_CATEGORY_ID } from './workCategories';
export { seedInspections } from './inspections';
export { seedHolidays, generateHolidays, HOLIDAY_FIRST_YEAR, HOLIDAY_LAST_YEAR } from './holidays';
export { seedProcedureTemplates } from './procedureTemplates';
export { seedProductivityRates, SEED_RATE_SOURCE } from './productivityRates';
export { DataSourceNotices, THIRD_PARTY_TAB_LABEL, LAW_AS_OF, dataSources, formatLawDate } from './notices';
export type { DataSource } from './notices';
