// The project page's outputs: the project and schedule-basis workbooks under the single-flight
// busy runner, the summary, detailed and period prints (one at a time), and the project file.
// Each reads the store's rows when it runs (dates as the page shows them) and reports its own
// failure.
import { useCallback, useRef, useState } from 'react';
import { loadAttachmentBitmaps } from '../data/attachmentFiles';
import { exportProject } from '../data/projectFile';
import type { CategoryMap } from '../data/types';
import { notify } from '../frame/messageBoxes';
import { PREPARING_LABEL, makeProgressStep, yieldToPaint, type BusyState, type ProgressReport, type ProgressStep } from '../frame/progress';
import { errorMessage } from '../host/errorMessage';
import type { PrintRangeChoice } from '../output/PrintRangeDialog';
import { BASIS_EXPORT_STEPS, exportBasisToExcel } from '../output/basisExcel';
import { printChartImage } from '../output/printChartImage';
import { renderChartImage, type ChartImageOptions } from '../output/renderChartImage';
import { withReadableDates } from '../rules';
import { projectStore } from '../schedule/projectStore';
import { projectFileSavedMessage, workbookSavedMessage } from './projectCommands';
import type { PageOutputs } from './projectOutputs';
import { readableProjectOf } from './readableDates';

const failed = (phrase: string, error: unknown, title?: string) =>
  notify(phrase + errorMessage(error), { kind: 'error', ...(title ? { title } : {}) });

/** The busy record and the single-flight runner of long exports. */
export function useExportRunner() {
  const running = useRef(false);
  const [busy, setBusy] = useState<BusyState | null>(null);
  const runExport = useCallback(async (title: string, total: number, work: (sink: (p: ProgressReport) => void) => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy({ title, label: PREPARING_LABEL, step: 0, total });
    try {
      await yieldToPaint();
      await work(({ label, step, total: all }) => setBusy({ title, label, step, total: all }));
    } finally {
      running.current = false;
      setBusy(null);
    }
  }, []);
  return { busy, runExport };
}

/** The output button's busy title while a print runs. */
export const PRINTING_TITLE = '印刷しています';

/**
 * One print at a time: the host refuses a second print while one runs, so the page drops it
 * (a double click) and shows the print commands as busy until the first has ended.
 */
export function usePrintGuard() {
  const running = useRef(false);
  const [printing, setPrinting] = useState(false);
  const runPrint = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setPrinting(true);
    try {
      await work();
    } finally {
      running.current = false;
      setPrinting(false);
    }
  }, []);
  return { printing, runPrint };
}

export interface OutputInputs {
  categoryMap: CategoryMap;
  /** What the chart shows now, for prints and workbooks. */
  outputs: () => PageOutputs;
}

export function useOutputCommands(inputs: OutputInputs) {
  const latest = useRef(inputs);
  latest.current = inputs;
  const { busy, runExport } = useExportRunner();
  const { printing, runPrint } = usePrintGuard();
  // Prints and workbooks read the tasks as the page shows them: an unreadable date as absent.
  const state = () => {
    const current = projectStore.getState();
    const tasks = withReadableDates(current.tasks).tasks;
    return { ...current, tasks, project: current.project && readableProjectOf(current.project, tasks).project };
  };

  const exportProjectFile = useCallback(async () => {
    const project = state().project;
    if (!project) return;
    try {
      const saved = await exportProject(project.id);
      if (saved) await notify(projectFileSavedMessage(saved), { title: '書き出し' });
    } catch (error) {
      await failed('書き出しに失敗しました: ', error, '書き出し');
    }
  }, []);

  const exportWorkbook = useCallback(async () => {
    const { project, sections, tasks, dependencies, holidays, attachments } = state();
    if (!project) return;
    const o = latest.current.outputs();
    await runExport('Excel を作成しています', 0, async (sink) => {
      try {
        const { exportProjectToExcel, EXCEL_EXPORT_STEPS } = await import('../output/projectExcel');
        const saved = await exportProjectToExcel(
          {
            project, sections, tasks, dependencies, categoryMap: latest.current.categoryMap, holidays, attachments,
            showSCurve: o.showSCurve, criticalIds: o.criticalIds, dayHighlight: o.dayHighlight, sectionBand: o.sectionBand,
            emphasis: o.emphasis, noteDays: o.noteDays, baseline: o.baseline,
          },
          makeProgressStep(EXCEL_EXPORT_STEPS, sink),
        );
        if (saved) await notify(workbookSavedMessage(saved), { title: 'Excel 出力' });
      } catch (error) {
        await failed('Excel 出力に失敗しました: ', error, 'Excel 出力');
      }
    });
  }, [runExport]);

  const exportBasis = useCallback(
    async (baselineId: string | null) => {
      const { project, sections, tasks, dependencies, holidays, siteDayRecords, baselines } = state();
      if (!project) return;
      await runExport('工期の根拠（Excel）を作成しています', 0, async (sink) => {
        try {
          const progress: ProgressStep = makeProgressStep(BASIS_EXPORT_STEPS, sink);
          const path = await exportBasisToExcel(
            { project, sections, tasks, dependencies, holidays, categoryMap: latest.current.categoryMap, siteDayRecords, baselines, baselineId },
            progress,
          );
          if (path) await notify(`工期の根拠を保存しました:\n${path}`, { title: '工期の根拠（Excel）' });
        } catch (error) {
          await failed('工期の根拠の出力に失敗しました: ', error, '工期の根拠（Excel）');
        }
      });
    },
    [runExport],
  );

  /** Renders the chart image with the page's current settings and prints it. */
  const print = useCallback((phrase: string, extra: Partial<ChartImageOptions>, detailed: boolean) => runPrint(async () => {
    const { project, sections, tasks, holidays, attachments } = state();
    if (!project) return;
    const o = latest.current.outputs();
    try {
      const bitmaps = detailed && attachments.length > 0 ? await loadAttachmentBitmaps(attachments) : null;
      const image = await renderChartImage({
        projectStartISO: project.start_date,
        projectEndISO: project.planned_end,
        sections,
        tasks,
        categoryMap: latest.current.categoryMap,
        holidays,
        saturdayWork: !!project.saturday_work,
        sundayWork: !!project.sunday_work,
        projectName: project.name,
        showSCurve: o.showSCurve,
        criticalIds: o.criticalIds,
        dayHighlight: o.dayHighlight,
        sectionBand: o.sectionBand,
        emphasis: o.emphasis,
        noteDays: o.noteDays,
        baseline: o.baseline,
        ...(detailed ? { fitToPage: true, attachments, attachmentBitmaps: bitmaps } : {}),
        ...extra,
      });
      await printChartImage(image.buffer, extra.paper ?? 'A3');
    } catch (error) {
      await failed(phrase, error);
    }
  }), [runPrint]);

  const printSummary = useCallback(() => print('A3出力に失敗しました: ', { aggregate: true, paper: 'A3' }, false), [print]);
  const printDetailed = useCallback(() => print('詳細A3出力に失敗しました: ', { paper: 'A3' }, true), [print]);
  const printPeriod = useCallback(
    (range: PrintRangeChoice) =>
      print('PDF/印刷に失敗しました: ', { rangeStartISO: range.startISO, rangeEndISO: range.endISO, paper: range.paper, title: range.title }, true),
    [print],
  );

  return { busy, printing, exportProjectFile, exportWorkbook, exportBasis, printSummary, printDetailed, printPeriod };
}
