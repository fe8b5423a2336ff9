// The data-access functions the project store uses, gathered in one object so that a test
// can put a slower or failing layer in their place.
import { attachmentUrl, deleteAttachmentFile, trimAttachmentImage } from '../data/attachmentFiles';
import { deleteAttachment, insertAttachments, listAttachments, updateAttachment } from '../data/attachmentRows';
import { deleteBaseline, insertBaseline, listBaselines, updateBaseline } from '../data/baselines';
import { changeDependencies, listDependencies } from '../data/dependencies';
import { listHolidays } from '../data/masterData';
import { getProject, updateProjectWithTasks } from '../data/projects';
import { restoreSnapshot } from '../data/restoreSnapshot';
import { listSections, updateSectionPin } from '../data/sections';
import { listSiteDayRecords, saveSiteDayRecords } from '../data/siteDays';
import { deleteTask, insertTask, listTasks, listTasksByIds, updateTaskReading, updateTasksReading } from '../data/tasks';

export const storeDataAccess = {
  getProject,
  updateProjectWithTasks,
  listSections,
  updateSectionPin,
  listTasks,
  listTasksByIds,
  insertTask,
  updateTaskReading,
  updateTasksReading,
  deleteTask,
  listDependencies,
  changeDependencies,
  restoreSnapshot,
  listHolidays,
  listAttachments,
  insertAttachments,
  updateAttachment,
  deleteAttachment,
  listSiteDayRecords,
  saveSiteDayRecords,
  listBaselines,
  insertBaseline,
  updateBaseline,
  deleteBaseline,
  attachmentUrl,
  trimAttachmentImage,
  deleteAttachmentFile,
  releaseUrl: (url: string) => URL.revokeObjectURL(url),
};

export type StoreDataAccess = typeof storeDataAccess;
