// Which rows of a long list are near the viewport, from measured or estimated heights.

/** Lists up to this many rows draw every row. */
export const WINDOW_FROM = 60;
export const ESTIMATED_ROW = 120;
export const OVERSCAN_PX = 400;

/**
 * What an unmeasured row counts as: "mean" of the measured ones, so a list of
 * rows of varied height barely moves when they are drawn; "estimate" for a list
 * whose rows share one height and only a few grow (an expanded one).
 */
export type UnmeasuredRow = 'mean' | 'estimate';

/** Top offsets of every row plus the total height as the last entry. */
export function rowOffsets(
  keys: readonly string[],
  heights: ReadonlyMap<string, number>,
  estimate = ESTIMATED_ROW,
  unmeasured: UnmeasuredRow = 'mean',
) {
  let guess = estimate;
  if (unmeasured === 'mean' && heights.size > 0) {
    let measuredSum = 0;
    for (const height of heights.values()) measuredSum += height;
    guess = measuredSum / heights.size;
  }
  const offsets = new Float64Array(keys.length + 1);
  if (heights.size === 0) for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + guess;
  else for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + (heights.get(keys[i]) ?? guess);
  return offsets;
}

/** The first row whose bottom lies below `y`. */
function rowAt(offsets: ArrayLike<number>, y: number): number {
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
  offsets: ArrayLike<number>,
  top: number,
  height: number,
  overscan = OVERSCAN_PX,
  windowFrom = WINDOW_FROM,
): { start: number; end: number } {
  const count = offsets.length - 1;
  if (count <= windowFrom) return { start: 0, end: count };
  const start = rowAt(offsets, Math.max(0, top - overscan));
  const end = Math.min(count, rowAt(offsets, top + height + overscan) + 1);
  return { start, end };
}

/**
 * Where a scroller should go to show the row at [rowTop, rowBottom) (scroller
 * coordinates): "nearest" moves it the least, or does not move it when the row
 * is in view already; a number leaves that fraction of the viewport above the row.
 */
export function scrollTargetFor(
  rowTop: number,
  rowBottom: number,
  scrollTop: number,
  viewHeight: number,
  align: 'nearest' | number,
): number {
  if (align !== 'nearest') return Math.max(0, rowTop - viewHeight * align);
  if (rowTop < scrollTop) return rowTop;
  if (rowBottom > scrollTop + viewHeight) return rowBottom - viewHeight;
  return scrollTop;
}
