// The toolbar's popovers: which one is open and on which side of its button it opens. A press
// outside an open popover closes it; Escape closes it first and otherwise goes to `onEscape`
// (never while composing, nor while a field has the focus).

import { useCallback, useEffect, useState } from 'react';
import { isEditableField } from '../frame/editableField';
import { isImeComposing } from '../frame/ime';
import type { ChartPopover, PopoverSide } from './ChartToolbar';
import { popoverSide } from './ChartToolbar';

export function useChartPopovers(onEscape: () => void) {
  const [popover, setPopover] = useState<ChartPopover | null>(null);
  const [side, setSide] = useState<Record<ChartPopover, PopoverSide>>({ tips: 'left', emphasis: 'right', dayColor: 'right' });

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || isImeComposing(e)) return;
      if (popover) {
        setPopover(null);
        return;
      }
      if (isEditableField(document.activeElement)) return;
      onEscape();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [popover, onEscape]);

  // A press outside an open popover closes it before the press reaches its target.
  useEffect(() => {
    if (!popover) return;
    const onDown = (e: PointerEvent) => {
      const target = e.target as Element | null;
      if (target?.closest?.('[data-chart-popover],[data-popover-button]')) return;
      setPopover(null);
    };
    window.addEventListener('pointerdown', onDown, true);
    return () => window.removeEventListener('pointerdown', onDown, true);
  }, [popover]);

  const openPopover = useCallback(
    (kind: ChartPopover, button: HTMLElement) => {
      if (popover === kind) {
        setPopover(null);
        return;
      }
      const rect = button.getBoundingClientRect();
      setSide((s) => ({ ...s, [kind]: popoverSide(kind, rect, window.innerWidth) }));
      setPopover(kind);
    },
    [popover],
  );

  return { popover, side, openPopover, closePopover: useCallback(() => setPopover(null), []) };
}
