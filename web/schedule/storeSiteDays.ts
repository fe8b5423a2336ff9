// The site-day slice of the project store: rain, closure and substitute records of the open
// project. They record no undo step.
import type { ProjectStoreActions, StoreContext } from './projectStore';

export function siteDayActions({ data, get, set }: StoreContext): Pick<ProjectStoreActions, 'setSiteDays'> {
  return {
    async setSiteDays(entries) {
      const project = get().project;
      if (!project || entries.length === 0) return;
      await data.saveSiteDayRecords(project.id, entries);
      const siteDayRecords = await data.listSiteDayRecords(project.id);
      if (get().project?.id === project.id) set({ siteDayRecords });
    },
  };
}
