// The chart screen's persisted settings: day colours, the section band and the emphases. A
// change shows at once, is kept locally where it has a local copy, and reaches the page after a
// pause, bound to the project it was made in.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Project } from '../data/types';
import type { DayHighlight, Emphasis, SectionBandSetting } from './decorations';
import { dayHighlightOf, emphasesOf, saveLocalDayHighlight, saveLocalSectionBand, sectionBandOf } from './decorations';
import { createPendingSave } from './projectBoundSave';

/** Emphasis edits reach the page this long after the last one; so do colour-picker drags. */
export const DECORATION_SAVE_DELAY_MS = 350;

/** Where the settings go; read at the time of the write, so they may change between renders. */
export interface SettingsWriters {
  onDayHighlightChange?: (h: DayHighlight, projectId: string) => void;
  onSectionBandChange?: (s: SectionBandSetting, projectId: string) => void;
  onEmphasisChange?: (list: Emphasis[], projectId: string) => void;
}

export function useChartSettings(project: Project, writers: { readonly current: SettingsWriters }) {
  const projectId = project.id;
  const [dayHighlight, setDayHighlight] = useState<DayHighlight>(() => dayHighlightOf(project));
  const [sectionBand, setSectionBand] = useState<SectionBandSetting>(() => sectionBandOf(project));
  const [emphasis, setEmphasis] = useState<Emphasis[]>(() => emphasesOf(project));

  // Another project shown in the same screen starts from its own settings.
  const shownProject = useRef(projectId);
  if (shownProject.current !== projectId) {
    shownProject.current = projectId;
    setDayHighlight(dayHighlightOf(project));
    setSectionBand(sectionBandOf(project));
    setEmphasis(emphasesOf(project));
  }

  // Saves that wait for a pause, each bound to the project it was made in.
  const saves = useMemo(
    () => ({
      emphasis: createPendingSave<Emphasis[]>(DECORATION_SAVE_DELAY_MS, (list, id) => writers.current.onEmphasisChange?.(list, id)),
      dayHighlight: createPendingSave<DayHighlight>(DECORATION_SAVE_DELAY_MS, (h, id) => writers.current.onDayHighlightChange?.(h, id)),
      sectionBand: createPendingSave<SectionBandSetting>(DECORATION_SAVE_DELAY_MS, (s, id) => writers.current.onSectionBandChange?.(s, id)),
    }),
    [writers],
  );
  useEffect(
    () => () => {
      saves.emphasis.dispose();
      saves.dayHighlight.dispose();
      saves.sectionBand.dispose();
    },
    [saves],
  );

  const changeEmphasis = useCallback(
    (list: Emphasis[]) => {
      setEmphasis(list);
      saves.emphasis.schedule(projectId, list);
    },
    [saves, projectId],
  );
  const changeDayHighlight = useCallback(
    (h: DayHighlight) => {
      setDayHighlight(h);
      saveLocalDayHighlight(h);
      saves.dayHighlight.schedule(projectId, h);
    },
    [saves, projectId],
  );
  const changeSectionBand = useCallback(
    (s: SectionBandSetting) => {
      setSectionBand(s);
      saveLocalSectionBand(s);
      saves.sectionBand.schedule(projectId, s);
    },
    [saves, projectId],
  );

  return { dayHighlight, sectionBand, emphasis, changeDayHighlight, changeSectionBand, changeEmphasis };
}
