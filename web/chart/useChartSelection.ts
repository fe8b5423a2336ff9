// The chart screen's selection and the modes that work on it: parallel candidates of a single
// selected task, and link mode. Removed tasks leave the selection; another project starts empty.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { Dependency, Task } from '../data/types';
import { findParallelCandidates } from '../schedule/dependencyRules';

const EMPTY_SET: ReadonlySet<string> = new Set();

export function useChartSelection(projectId: string, tasks: readonly Task[], dependencies: readonly Dependency[]) {
  const [selectedIds, setSelectedIds] = useState<ReadonlySet<string>>(EMPTY_SET);
  const [parallelMode, setParallelMode] = useState(false);
  const [linkMode, setLinkMode] = useState(false);

  const shownProject = useRef(projectId);
  if (shownProject.current !== projectId) {
    shownProject.current = projectId;
    setSelectedIds(EMPTY_SET);
    setParallelMode(false);
    setLinkMode(false);
  }

  // Ids of removed tasks leave the selection; the set stays the same object when none did.
  const taskIds = useMemo(() => ({ tasks, set: null as Set<string> | null }), [tasks]);
  useEffect(() => {
    if (selectedIds.size === 0) return;
    const ids = (taskIds.set ??= new Set(taskIds.tasks.map((t) => t.id)));
    let dropped = false;
    for (const id of selectedIds) if (!ids.has(id)) dropped = true;
    if (dropped) setSelectedIds(new Set([...selectedIds].filter((id) => ids.has(id))));
  }, [taskIds, selectedIds]);

  const changeSelection = useCallback((ids: Set<string>) => {
    setSelectedIds(ids);
    if (ids.size !== 1) setParallelMode(false);
  }, []);

  const singleSelected = selectedIds.size === 1 ? [...selectedIds][0] : null;
  const candidates = useMemo(
    () => (parallelMode && singleSelected ? findParallelCandidates(singleSelected, tasks, dependencies) : null),
    [parallelMode, singleSelected, tasks, dependencies],
  );
  useEffect(() => {
    if (parallelMode && selectedIds.size !== 1) setParallelMode(false);
  }, [parallelMode, selectedIds]);

  const toggleLinkMode = () => {
    setLinkMode((on) => !on);
    setParallelMode(false);
    changeSelection(new Set());
  };

  return {
    selectedIds,
    singleSelected,
    changeSelection,
    parallelMode,
    setParallelMode,
    toggleParallel: () => setParallelMode((on) => !on),
    candidates,
    linkMode,
    toggleLinkMode,
  };
}
