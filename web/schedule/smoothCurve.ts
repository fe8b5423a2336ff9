// Monotone cubic drawing of a curve through points (Fritsch–Carlson), so that the drawn line
// never overshoots between two points.

import type { CurvePath, CurvePoint } from './analysisTypes';

export function drawSmoothCurve(path: CurvePath, points: readonly CurvePoint[]): void {
  const n = points.length;
  if (n === 0) return;
  path.moveTo(points[0].x, points[0].y);
  if (n === 1) return;
  if (n === 2) {
    path.lineTo(points[1].x, points[1].y);
    return;
  }
  const secants: number[] = [];
  for (let i = 0; i < n - 1; i++) {
    const dx = points[i + 1].x - points[i].x;
    secants.push(dx === 0 ? 0 : (points[i + 1].y - points[i].y) / dx);
  }
  const tangents: number[] = new Array(n);
  tangents[0] = secants[0];
  tangents[n - 1] = secants[n - 2];
  for (let i = 1; i < n - 1; i++) {
    const a = secants[i - 1];
    const b = secants[i];
    tangents[i] = a === 0 || b === 0 || a * b < 0 ? 0 : (a + b) / 2;
  }
  for (let i = 0; i < n - 1; i++) {
    const s = secants[i];
    if (s === 0) {
      tangents[i] = 0;
      tangents[i + 1] = 0;
      continue;
    }
    const a = tangents[i] / s;
    const b = tangents[i + 1] / s;
    const h = a * a + b * b;
    if (h > 9) {
      const k = 3 / Math.sqrt(h);
      tangents[i] = k * a * s;
      tangents[i + 1] = k * b * s;
    }
  }
  for (let i = 0; i < n - 1; i++) {
    const p0 = points[i];
    const p1 = points[i + 1];
    const dx = p1.x - p0.x;
    if (dx === 0) {
      path.lineTo(p1.x, p1.y);
      continue;
    }
    const third = dx / 3;
    path.bezierCurveTo(p0.x + third, p0.y + tangents[i] * third, p1.x - third, p1.y - tangents[i + 1] * third, p1.x, p1.y);
  }
}
