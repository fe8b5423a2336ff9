// The baseline slice of the project store: the kept schedules of the open project. They record
// no undo step.
import type { ProjectStoreActions, StoreContext } from './projectStore';

type BaselineActions = Pick<ProjectStoreActions, 'saveBaseline' | 'renameBaseline' | 'removeBaseline'>;

export function storeBaselineActions({ data, get, set }: StoreContext): BaselineActions {
  return {
    async saveBaseline(input) {
      const project = get().project;
      if (!project) throw new Error('プロジェクトが開かれていません');
      const row = await data.insertBaseline({ ...input, project_id: project.id });
      set({ baselines: [...get().baselines, row] });
      return row;
    },

    async renameBaseline(id, name, note) {
      await data.updateBaseline(id, name, note);
      set({ baselines: get().baselines.map((b) => (b.id === id ? { ...b, name, note } : b)) });
    },

    async removeBaseline(id) {
      await data.deleteBaseline(id);
      set({ baselines: get().baselines.filter((b) => b.id !== id) });
    },
  };
}
