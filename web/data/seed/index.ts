// The built-in master data, as other modules read it.
export { seedConstructionTypes } from './constructionTypes';
export { seedWorkCategories, MISC_CATEGORY_ID } from './workCategories';
export { seedInspections } from './inspections';
export { seedHolidays } from './holidays';
export { seedProcedureTemplates } from './procedureTemplates';
export { seedProductivityRates } from './productivityRates';
