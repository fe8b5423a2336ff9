// A project builder for the view tests; tasks and links come from the analysis fixtures.

export { chain, dated, link, task } from '../schedule/fixtures';
export { projectRecord as project } from '../../support/projectRecord';
