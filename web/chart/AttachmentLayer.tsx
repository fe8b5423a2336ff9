// Pictures pinned on the chart: laid out by their anchor day, moved and resized by pointer,
// captioned, trimmed and deleted. The layer only shows them and reports edits.

import { useEffect, useLayoutEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from 'react';
import type { Attachment } from '../data/types';
import { isImeComposing } from '../frame/ime';
import { isoDayNumber } from '../rules';
import type { PhotoBox, PhotoGesture, PhotoGestureKind } from './photoGesture';
import { photoGestureEnd, photoWorkingBox, startPhotoGesture } from './photoGesture';
import { toolRowShift } from './photoTools';

export interface AttachmentLayerProps {
  attachments: readonly Attachment[];
  attachmentUrls: Readonly<Record<string, string>>;
  /** Ids of the pictures whose file could not be read: shown as a placeholder, not as loading. */
  missingPictures?: ReadonlySet<string>;
  projectStartISO: string;
  dayWidth: number;
  bodyTop: number;
  onChange: (id: string, patch: Partial<Attachment>) => void;
  onDelete: (id: string) => void;
  onTrim: (id: string) => void;
}

/** What stands in for a picture whose file is gone, so that it can still be seen, moved or deleted. */
function MissingPicture({ fileName }: { fileName: string }) {
  return (
    <div
      data-missing-picture=""
      className="flex h-full w-full flex-col items-center justify-center overflow-hidden px-1 text-center"
      style={{
        fontSize: 11,
        lineHeight: 1.3,
        color: '#92400E',
        background: 'repeating-linear-gradient(135deg, rgba(245,158,11,0.16) 0 6px, rgba(255,255,255,0.9) 6px 12px)',
        border: '1px dashed #D97706',
      }}
    >
      <span className="font-bold">⚠ 写真ファイルが見つかりません</span>
      <span className="w-full truncate">{fileName}</span>
    </div>
  );
}

const toolButton = 'rounded border border-slate-300 bg-white px-1.5 text-[11px] leading-5 shadow-sm hover:bg-slate-50';

export function AttachmentLayer(props: AttachmentLayerProps) {
  const { attachments, attachmentUrls, projectStartISO, dayWidth, bodyTop } = props;
  const [selected, setSelected] = useState<string | null>(null);
  const [caption, setCaptionState] = useState<{ id: string; text: string } | null>(null);
  // Enter, Escape and the blur that follows must act once: the ref changes at once, state later.
  const captionRef = useRef(caption);
  const setCaption = (value: { id: string; text: string } | null) => {
    captionRef.current = value;
    setCaptionState(value);
  };
  const [working, setWorking] = useState<{ id: string; box: PhotoBox } | null>(null);
  const selectedItem = useRef<HTMLDivElement>(null);
  const toolRow = useRef<HTMLDivElement>(null);
  const [toolShift, setToolShiftState] = useState({ dx: 0, dy: 0 });
  const toolShiftRef = useRef(toolShift);

  // The tool row stays where the mouse can reach it: inside the chart's visible part, below
  // its header, whatever the scroll; measured after each render and on scroll.
  useLayoutEffect(() => {
    const row = toolRow.current;
    const item = selectedItem.current;
    const scroller = row?.closest<HTMLElement>('[data-chart-scroller]') ?? null;
    if (!row || !item || !scroller) return;
    const place = () => {
      const r = row.getBoundingClientRect();
      const now = toolShiftRef.current;
      const s = scroller.getBoundingClientRect();
      const left = s.left + scroller.clientLeft;
      const top = s.top + scroller.clientTop;
      const next = toolRowShift(
        { left: r.left - now.dx, right: r.right - now.dx, top: r.top - now.dy, bottom: r.bottom - now.dy },
        item.getBoundingClientRect(),
        { left, top: top + bodyTop, right: left + scroller.clientWidth, bottom: top + scroller.clientHeight },
      );
      if (next.dx === now.dx && next.dy === now.dy) return;
      toolShiftRef.current = next;
      setToolShiftState(next);
    };
    place();
    scroller.addEventListener('scroll', place, { passive: true });
    window.addEventListener('resize', place);
    return () => {
      scroller.removeEventListener('scroll', place);
      window.removeEventListener('resize', place);
    };
  });
  const gesture = useRef<{ id: string; g: PhotoGesture; box: PhotoBox } | null>(null);

  // A picture that leaves the list takes its selection and caption editor with it.
  useEffect(() => {
    const ids = new Set(attachments.map((a) => a.id));
    if (selected && !ids.has(selected)) setSelected(null);
    if (caption && !ids.has(caption.id)) setCaption(null);
  }, [attachments, selected, caption]);

  const ordered = attachments.map((a, i) => ({ a, i })).sort((x, y) => x.a.z_order - y.a.z_order || x.i - y.i);
  const startDay = isoDayNumber(projectStartISO);

  const begin = (e: ReactPointerEvent<HTMLElement>, a: Attachment, kind: PhotoGestureKind) => {
    if (e.button !== 0) return;
    e.stopPropagation();
    e.preventDefault();
    setSelected(a.id);
    try {
      e.currentTarget.setPointerCapture(e.pointerId);
    } catch {
      // the gesture still follows while the pointer stays over the picture
    }
    const g = startPhotoGesture(kind, a, e.clientX, e.clientY);
    gesture.current = { id: a.id, g, box: photoWorkingBox(g, e.clientX, e.clientY) };
  };
  const move = (e: ReactPointerEvent<HTMLElement>) => {
    const cur = gesture.current;
    if (!cur) return;
    cur.box = photoWorkingBox(cur.g, e.clientX, e.clientY);
    setWorking({ id: cur.id, box: cur.box });
  };
  const end = (e: ReactPointerEvent<HTMLElement>, a: Attachment) => {
    const cur = gesture.current;
    if (!cur) return;
    gesture.current = null;
    try {
      e.currentTarget.releasePointerCapture(e.pointerId);
    } catch {
      // capture was never taken
    }
    setWorking(null);
    const patch = photoGestureEnd(cur.g, cur.box, a.anchor_date, projectStartISO, dayWidth);
    if (patch) props.onChange(a.id, patch);
  };
  const commitCaption = () => {
    const current = captionRef.current;
    if (!current) return;
    const a = attachments.find((x) => x.id === current.id);
    setCaption(null);
    if (!a) return;
    const text = current.text.trim() || null;
    if (text !== (a.caption ?? null)) props.onChange(a.id, { caption: text });
  };

  return (
    <div style={{ position: 'absolute', inset: 0, zIndex: 5, pointerEvents: 'none' }} data-attachment-layer="">
      {ordered.map(({ a }) => {
        const box = working?.id === a.id ? working.box : a;
        const left = (isoDayNumber(a.anchor_date) - startDay) * dayWidth + box.dx;
        const top = bodyTop + box.y;
        const url = attachmentUrls[a.id];
        const isSelected = selected === a.id;
        return (
          <div key={a.id}>
            <div
              ref={isSelected ? selectedItem : undefined}
              className="attachment-item"
              data-attachment-id={a.id}
              title={a.caption || a.file_name}
              style={{
                position: 'absolute',
                left,
                top,
                width: box.width,
                height: box.height,
                pointerEvents: 'auto',
                cursor: 'grab',
                touchAction: 'none',
                userSelect: 'none',
                // The selected picture and its handle stay over later pictures while selected.
                zIndex: isSelected ? 1 : undefined,
                outline: isSelected ? '2px solid var(--gold)' : '1px solid rgba(15,23,42,0.25)',
                boxShadow: isSelected ? '0 0 0 3px rgba(255,255,255,0.9)' : undefined,
              }}
              onPointerDown={(e) => begin(e, a, 'move')}
              onPointerMove={move}
              onPointerUp={(e) => end(e, a)}
              onPointerCancel={(e) => end(e, a)}
            >
              {url ? (
                <img src={url} alt={a.caption ?? a.file_name} draggable={false} style={{ width: '100%', height: '100%', display: 'block' }} />
              ) : props.missingPictures?.has(a.id) ? (
                <MissingPicture fileName={a.file_name} />
              ) : (
                <div
                  className="flex h-full w-full items-center justify-center"
                  style={{ fontSize: 11, color: '#64748B', background: 'rgba(148,163,184,0.15)' }}
                >
                  読み込み中…
                </div>
              )}
              {a.caption && (
                <div
                  style={{
                    position: 'absolute',
                    top: '100%',
                    left: 0,
                    width: '100%',
                    textAlign: 'center',
                    fontSize: 10,
                    lineHeight: 1.2,
                    color: '#0F172A',
                    textShadow: '0 0 2px rgba(255,255,255,0.9)',
                  }}
                >
                  {a.caption}
                </div>
              )}
              {isSelected && (
                <div
                  className="no-print"
                  title="ドラッグでサイズ変更（縦横比維持）"
                  data-resize-handle=""
                  style={{
                    position: 'absolute',
                    right: -6,
                    bottom: -6,
                    width: 14,
                    height: 14,
                    background: 'var(--gold)',
                    border: '1px solid #FFFFFF',
                    borderRadius: 3,
                    cursor: 'nwse-resize',
                  }}
                  onPointerDown={(e) => begin(e, a, 'resize')}
                  onPointerMove={move}
                  onPointerUp={(e) => end(e, a)}
                  onPointerCancel={(e) => end(e, a)}
                />
              )}
            </div>
            {isSelected && (
              <div
                ref={toolRow}
                className="no-print flex gap-1"
                data-photo-tools=""
                style={{
                  position: 'absolute',
                  left: left + box.width + toolShift.dx,
                  top: top - 26 + toolShift.dy,
                  transform: 'translateX(-100%)',
                  zIndex: 2,
                  pointerEvents: 'auto',
                }}
                onPointerDown={(e) => e.stopPropagation()}
              >
                <button type="button" className={toolButton} title="白い余白を自動で切り取って大きく表示" onClick={() => props.onTrim(a.id)}>
                  ✂ ﾄﾘﾐﾝｸﾞ
                </button>
                <button type="button" className={toolButton} title="キャプションを編集" onClick={() => setCaption({ id: a.id, text: a.caption ?? '' })}>
                  ✎ ｷｬﾌﾟｼｮﾝ
                </button>
                <button
                  type="button"
                  className={toolButton + ' border-red-300 text-red-600'}
                  title="この写真を削除"
                  onClick={() => props.onDelete(a.id)}
                >
                  × 削除
                </button>
              </div>
            )}
            {caption?.id === a.id && (
              <div
                className="no-print"
                style={{
                  position: 'absolute',
                  left,
                  top: top + box.height + 18,
                  zIndex: 10,
                  background: '#FFFFFF',
                  border: '1px solid var(--gold)',
                  borderRadius: 4,
                  padding: 4,
                  boxShadow: '0 2px 8px rgba(0,0,0,0.18)',
                  pointerEvents: 'auto',
                }}
                onPointerDown={(e) => e.stopPropagation()}
              >
                <input
                  autoFocus
                  onFocus={(e) => e.currentTarget.select()}
                  aria-label="キャプション"
                  placeholder="キャプション（空で削除）"
                  style={{ fontSize: 12, width: Math.max(160, Math.min(360, box.width)) }}
                  value={caption.text}
                  onChange={(e) => setCaption({ id: a.id, text: e.target.value })}
                  onKeyDown={(e) => {
                    e.stopPropagation();
                    if (isImeComposing(e.nativeEvent)) return;
                    if (e.key === 'Enter') commitCaption();
                    else if (e.key === 'Escape') setCaption(null);
                  }}
                  onBlur={commitCaption}
                />
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
