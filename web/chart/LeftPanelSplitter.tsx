// The bar between the task list and the chart: dragging it sets the list's width, which is kept.

import { useRef, useState } from 'react';
import { clampLeftPanelWidth, saveLeftPanelWidth } from './chartRange';

export function LeftPanelSplitter(props: { width: number; onWidth: (width: number) => void }) {
  const drag = useRef<{ x: number; width: number } | null>(null);
  const [active, setActive] = useState(false);
  const end = () => {
    drag.current = null;
    setActive(false);
  };
  return (
    <div
      className="no-print relative w-1.5 shrink-0 cursor-col-resize"
      style={{ background: active ? '#EF9F27' : '#CBD5E1' }}
      title="ドラッグで列幅を調整"
      data-splitter=""
      onPointerEnter={() => setActive(true)}
      onPointerLeave={() => !drag.current && setActive(false)}
      onPointerDown={(e) => {
        drag.current = { x: e.clientX, width: props.width };
        setActive(true);
        try {
          e.currentTarget.setPointerCapture(e.pointerId);
        } catch {
          // without capture the drag ends when the pointer leaves the splitter
        }
      }}
      onPointerMove={(e) => {
        if (!drag.current) return;
        const width = clampLeftPanelWidth(drag.current.width + e.clientX - drag.current.x);
        props.onWidth(width);
        saveLeftPanelWidth(width);
      }}
      onPointerUp={end}
      onPointerCancel={end}
    >
      <span className="absolute inset-y-0" style={{ left: -6, right: -6 }} />
    </div>
  );
}
