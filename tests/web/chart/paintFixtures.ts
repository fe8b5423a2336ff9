// Sections and a recording 2D context for the row model and painter tests.

import type { Section } from '../../../web/data/types';
import type { PaintContext } from '../../../web/chart/paintShapes';
import { sectionRecord } from '../../support/sectionRecord';

export { task, dated } from '../schedule/fixtures';

export function section(id: string, sortOrder: number, fields: Partial<Section> = {}): Section {
  return sectionRecord({ id, label: id, sort_order: sortOrder, color_header: '#336699', color_data: '#CCDDEE', ...fields });
}

interface PaintState {
  fillStyle: string;
  strokeStyle: string;
  lineWidth: number;
  globalAlpha: number;
  dash: number[];
  font: string;
  textAlign: string;
  textBaseline: string;
  clipped: boolean;
}

export interface PaintCall {
  op: string;
  args: unknown[];
  state: PaintState;
}

/**
 * Logs every drawing call with the state it was made in. Text is 7 px per character, so
 * label placement is predictable.
 */
export class RecordingContext {
  calls: PaintCall[] = [];
  depth = 0;
  private state: PaintState = {
    fillStyle: '#000000',
    strokeStyle: '#000000',
    lineWidth: 1,
    globalAlpha: 1,
    dash: [],
    font: '10px sans-serif',
    textAlign: 'start',
    textBaseline: 'alphabetic',
    clipped: false,
  };
  private stack: PaintState[] = [];

  get fillStyle() { return this.state.fillStyle; }
  set fillStyle(v: string) { this.state.fillStyle = v; }
  get strokeStyle() { return this.state.strokeStyle; }
  set strokeStyle(v: string) { this.state.strokeStyle = v; }
  get lineWidth() { return this.state.lineWidth; }
  set lineWidth(v: number) { this.state.lineWidth = v; }
  get globalAlpha() { return this.state.globalAlpha; }
  set globalAlpha(v: number) { this.state.globalAlpha = v; }
  get font() { return this.state.font; }
  set font(v: string) { this.state.font = v; }
  get textAlign() { return this.state.textAlign; }
  set textAlign(v: string) { this.state.textAlign = v; }
  get textBaseline() { return this.state.textBaseline; }
  set textBaseline(v: string) { this.state.textBaseline = v; }
  lineCap = 'butt';
  lineJoin = 'miter';

  private log(op: string, args: unknown[]): void {
    this.calls.push({ op, args, state: { ...this.state, dash: [...this.state.dash] } });
  }

  save() { this.stack.push({ ...this.state, dash: [...this.state.dash] }); this.depth++; }
  restore() {
    const s = this.stack.pop();
    if (s) this.state = s;
    this.depth--;
  }
  setLineDash(d: number[]) { this.state.dash = [...d]; }
  clip(...args: unknown[]) { this.state.clipped = true; this.log('clip', args); }
  measureText(text: string) { return { width: text.length * 7 } as TextMetrics; }

  beginPath() { this.log('beginPath', []); }
  closePath() {}
  moveTo(...a: number[]) { this.log('moveTo', a); }
  lineTo(...a: number[]) { this.log('lineTo', a); }
  quadraticCurveTo() {}
  bezierCurveTo(...a: number[]) { this.log('bezierCurveTo', a); }
  arc(...a: number[]) { this.log('arc', a); }
  rect(...a: number[]) { this.log('rect', a); }
  fill() { this.log('fill', []); }
  stroke() { this.log('stroke', []); }
  fillRect(...a: number[]) { this.log('fillRect', a); }
  strokeRect(...a: number[]) { this.log('strokeRect', a); }
  fillText(...a: unknown[]) { this.log('fillText', a); }
  strokeText(...a: unknown[]) { this.log('strokeText', a); }

  get ctx(): PaintContext {
    return this as unknown as PaintContext;
  }

  ops(op: string): PaintCall[] {
    return this.calls.filter((c) => c.op === op);
  }
}
