import { finiteNumber, isRecord, textOf } from './record';

export interface ChartPoint {
  x: string;
  y: number;
}

export interface ChartSeries {
  name: string;
  points: ChartPoint[];
}

export const CHART_WIDTH = 640;
export const CHART_HEIGHT = 220;
export const PLOT_LEFT = 46;
export const PLOT_RIGHT = 624;
export const PLOT_BASE = 186;
export const PLOT_HEIGHT = 170;
export const PLOT_WIDTH = PLOT_RIGHT - PLOT_LEFT;
export const SERIES_COLORS = ['#6366f1', '#22c55e', '#f59e0b', '#ef4444', '#06b6d4', '#a855f7'];

const MAX_X_LABELS = 7;
const X_LABEL_MAX = 9;

export function seriesColor(index: number): string {
  return SERIES_COLORS[index % SERIES_COLORS.length];
}

function pointOf(item: unknown): ChartPoint {
  if (!isRecord(item)) return { x: '', y: 0 };
  const x = item.label ?? item.x ?? item.name;
  return { x: textOf(x), y: finiteNumber(item.value ?? item.y) ?? 0 };
}

function pointFromXY(item: unknown): ChartPoint {
  if (!isRecord(item)) return { x: '', y: 0 };
  return { x: textOf(item.x ?? item.label ?? item.name), y: finiteNumber(item.y ?? item.value) ?? 0 };
}

/** Entries with points are series; a plain list of labelled values is one series named by the block. */
export function toSeries(list: readonly unknown[], title: string): ChartSeries[] {
  const withPoints = list.filter(
    (entry): entry is Record<string, unknown> =>
      isRecord(entry) && Array.isArray(entry.points) && entry.points.length > 0,
  );
  if (withPoints.length > 0) {
    return withPoints.map((entry) => ({
      name: textOf(entry.name),
      points: (entry.points as unknown[]).map(pointFromXY),
    }));
  }
  if (list.length === 0) return [];
  return [{ name: title, points: list.map(pointOf) }];
}

/** The axis top: a round value at or above the largest y (at least 1). */
export function topValue(series: readonly ChartSeries[]): number {
  let m = 1;
  for (const s of series) for (const p of s.points) if (p.y > m) m = p.y;
  let step = 10 ** Math.floor(Math.log10(m)) / 2;
  if (!(step > 0)) step = 1;
  return Math.ceil(m / step) * step;
}

export function gridValues(top: number): number[] {
  return [0, 0.5, 1].map((f) => Math.round(top * f));
}

export function xLabelEvery(count: number): number {
  return Math.max(1, Math.ceil(count / MAX_X_LABELS));
}

export function shortLabel(label: string): string {
  return label.length > X_LABEL_MAX ? `${label.slice(0, X_LABEL_MAX - 1)}…` : label;
}

export function pointX(index: number, count: number): number {
  return count <= 1 ? PLOT_LEFT + PLOT_WIDTH / 2 : PLOT_LEFT + (PLOT_WIDTH * index) / (count - 1);
}

export function pointY(value: number, top: number): number {
  return PLOT_BASE - (Math.max(0, value) / top) * PLOT_HEIGHT;
}

export interface BarGeometry {
  slot: number;
  width: number;
  /** Left edge of the bar of series s at point i. */
  left(i: number, s: number): number;
}

export function barGeometry(count: number, seriesCount: number): BarGeometry {
  const slot = PLOT_WIDTH / Math.max(1, count);
  const n = Math.max(1, seriesCount);
  const width = Math.max(6, Math.min(48, (0.6 * slot) / n));
  const group = width * n;
  return {
    slot,
    width,
    left: (i, s) => PLOT_LEFT + slot * i + (slot - group) / 2 + width * s,
  };
}

/** One path for a whole line, so thousands of points stay one element. */
export function linePath(points: readonly ChartPoint[], top: number): string {
  const count = points.length;
  let d = '';
  for (let i = 0; i < count; i++) {
    d += `${i === 0 ? 'M' : 'L'}${pointX(i, count).toFixed(1)} ${pointY(points[i].y, top).toFixed(1)}`;
  }
  return d;
}

export function areaPath(points: readonly ChartPoint[], top: number): string {
  if (points.length === 0) return '';
  const count = points.length;
  return `${linePath(points, top)}L${pointX(count - 1, count).toFixed(1)} ${PLOT_BASE}L${pointX(0, count).toFixed(1)} ${PLOT_BASE}Z`;
}

/** Bars of one series as one path; rounded tops while the bars are wide enough to show them. */
export function barsPath(points: readonly ChartPoint[], top: number, geometry: BarGeometry, s: number): string {
  let d = '';
  const w = geometry.width;
  const r = w >= 10 ? 3 : 0;
  for (let i = 0; i < points.length; i++) {
    const h = PLOT_BASE - pointY(points[i].y, top);
    if (h <= 0) continue;
    const x = geometry.left(i, s);
    const rr = Math.min(r, h, w / 2);
    const y = PLOT_BASE - h;
    d +=
      rr > 0
        ? `M${x.toFixed(1)} ${PLOT_BASE}V${(y + rr).toFixed(1)}Q${x.toFixed(1)} ${y.toFixed(1)} ${(x + rr).toFixed(1)} ${y.toFixed(1)}H${(x + w - rr).toFixed(1)}Q${(x + w).toFixed(1)} ${y.toFixed(1)} ${(x + w).toFixed(1)} ${(y + rr).toFixed(1)}V${PLOT_BASE}Z`
        : `M${x.toFixed(1)} ${PLOT_BASE}V${y.toFixed(1)}H${(x + w).toFixed(1)}V${PLOT_BASE}Z`;
  }
  return d;
}

export const PIE_SIZE = 140;
export const PIE_RADIUS = 60;
export const DONUT_HOLE = 34.8;

export interface PieSlice {
  x: string;
  y: number;
  path: string;
  color: string;
}

function polar(angle: number, radius: number): [number, number] {
  const c = PIE_SIZE / 2;
  return [c + radius * Math.sin(angle), c - radius * Math.cos(angle)];
}

/** Slices from the top, clockwise; negative values count as nothing. */
export function pieSlices(points: readonly ChartPoint[], donut: boolean): PieSlice[] {
  const total = points.reduce((sum, p) => sum + Math.max(0, p.y), 0) || 1;
  const inner = donut ? DONUT_HOLE : 0;
  let angle = 0;
  return points.map((p, index) => {
    const share = Math.max(0, p.y) / total;
    const start = angle;
    const end = angle + share * Math.PI * 2;
    angle = end;
    const color = seriesColor(index);
    if (share <= 0) return { x: p.x, y: p.y, path: '', color };
    // A full circle cannot be one arc; draw it as two halves.
    const sweep = share >= 0.999999 ? Math.PI * 2 - 1e-4 : end - start;
    const large = sweep > Math.PI ? 1 : 0;
    const [x0, y0] = polar(start, PIE_RADIUS);
    const [x1, y1] = polar(start + sweep, PIE_RADIUS);
    let path = `M${x0.toFixed(2)} ${y0.toFixed(2)}A${PIE_RADIUS} ${PIE_RADIUS} 0 ${large} 1 ${x1.toFixed(2)} ${y1.toFixed(2)}`;
    if (inner > 0) {
      const [x2, y2] = polar(start + sweep, inner);
      const [x3, y3] = polar(start, inner);
      path += `L${x2.toFixed(2)} ${y2.toFixed(2)}A${inner} ${inner} 0 ${large} 0 ${x3.toFixed(2)} ${y3.toFixed(2)}Z`;
    } else {
      path += `L${PIE_SIZE / 2} ${PIE_SIZE / 2}Z`;
    }
    return { x: p.x, y: p.y, path, color };
  });
}

/** Longest run of points read out for a chart; beyond it the summary says how many more there are. */
const SPOKEN_POINTS = 12;

/** What a screen reader says for a chart: each series with its first points and values. */
export function chartSummary(series: readonly ChartSeries[], title: string, format: (n: number) => string): string {
  const parts = series.map((s) => {
    const shown = s.points.slice(0, SPOKEN_POINTS).map((p) => `${p.x} ${format(p.y)}`);
    const rest = s.points.length - shown.length;
    const name = series.length > 1 || !title ? `${s.name}: ` : '';
    return `${name}${shown.join(', ')}${rest > 0 ? ` 외 ${rest}개` : ''}`;
  });
  return `${title ? `${title} 차트. ` : '차트. '}${parts.join('. ')}`;
}
