// Which rows of a long list are near the viewport, from measured or estimated heights.

export const WINDOW_FROM = 60;
export const ESTIMATED_ROW = 120;
export const OVERSCAN_PX = 400;

/**
 * Top offsets of every row plus the total height as the last entry. Rows not
 * measured yet count as the mean of the measured ones, so the layout barely
 * moves when they are drawn.
 */
export function rowOffsets(keys: readonly string[], heights: ReadonlyMap<string, number>, estimate = ESTIMATED_ROW) {
  let measuredSum = 0;
  let measuredCount = 0;
  for (const height of heights.values()) {
    measuredSum += height;
    measuredCount += 1;
  }
  const guess = measuredCount > 0 ? measuredSum / measuredCount : estimate;
  const offsets = new Float64Array(keys.length + 1);
  if (heights.size === 0) for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + guess;
  else for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + (heights.get(keys[i]) ?? guess);
  return offsets;
}

/** The first row whose bottom lies below `y`. */
function rowAt(offsets: Float64Array, y: number): number {
  let lo = 0;
  let hi = offsets.length - 2;
  if (hi < 0) return 0;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (offsets[mid + 1] <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** Rows [start, end) to draw for a viewport starting at `top` (inside the list) of `height`. */
export function visibleRange(
  offsets: Float64Array,
  top: number,
  height: number,
  overscan = OVERSCAN_PX,
): { start: number; end: number } {
  const count = offsets.length - 1;
  if (count <= WINDOW_FROM) return { start: 0, end: count };
  const start = rowAt(offsets, Math.max(0, top - overscan));
  const end = Math.min(count, rowAt(offsets, top + height + overscan) + 1);
  return { start, end };
}
