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

/**
 * In the mean, a measured row counts as at most this many estimates: one long answer
 * (tens of thousands of pixels) would otherwise make every row not drawn as tall, and a
 * room of 10,000 rows taller than a scroller can be.
 */
export const MEAN_ROW_CAP = 20;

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
    for (const height of heights.values()) measuredSum += Math.min(height, estimate * MEAN_ROW_CAP);
    guess = measuredSum / heights.size;
  }
  const offsets = new Float64Array(keys.length + 1);
  if (heights.size === 0) for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + guess;
  else for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + (heights.get(keys[i]) ?? guess);
  return offsets;
}

/**
 * `rowOffsets` kept between reads, for a list read again every frame (a streamed answer
 * growing at the end of 10,000 rows): a row's new height is one array write, a list that
 * grew at its end reads only its new rows, and the offsets are one pass over numbers,
 * never a lookup per row. Heights of rows no longer listed are dropped when the list
 * changes otherwise (another room), so the map holds only what the list can use.
 */
export class OffsetTable {
  private readonly heights = new Map<string, number>();
  private keys: readonly string[] = [];
  private index = new Map<string, number>();
  /** Each listed row's measured height; -1 while not measured. */
  private rows = new Float64Array(0);
  /** The mean's parts: measured rows, each counted up to `cap`. */
  private sum = 0;
  private count = 0;
  private cap = ESTIMATED_ROW * MEAN_ROW_CAP;
  private offsets: Float64Array | null = null;
  private guess = NaN;

  /** Stores a row's height; false when it was known already. */
  setHeight(key: string, height: number): boolean {
    const before = this.heights.get(key);
    if (before === height) return false;
    this.heights.set(key, height);
    const i = this.index.get(key);
    if (i !== undefined) {
      if (this.rows[i] >= 0) this.sum -= Math.min(this.rows[i], this.cap);
      else this.count += 1;
      this.rows[i] = height;
      this.sum += Math.min(height, this.cap);
      this.offsets = null;
    }
    return true;
  }

  /** Top offsets of every row of `keys` plus the total height, as `rowOffsets` gives them. */
  read(keys: readonly string[], estimate = ESTIMATED_ROW, unmeasured: UnmeasuredRow = 'mean'): Float64Array {
    if (estimate * MEAN_ROW_CAP !== this.cap) {
      this.cap = estimate * MEAN_ROW_CAP;
      this.list(keys, true);
    } else if (keys !== this.keys) this.list(keys, false);
    const guess = unmeasured === 'mean' && this.count > 0 ? this.sum / this.count : estimate;
    if (this.offsets !== null && guess === this.guess) return this.offsets;
    const { rows } = this;
    const offsets = new Float64Array(keys.length + 1);
    for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + (rows[i] >= 0 ? rows[i] : guess);
    this.offsets = offsets;
    this.guess = guess;
    return offsets;
  }

  private list(keys: readonly string[], anew: boolean) {
    const before = this.keys;
    let grown = !anew && keys.length >= before.length;
    for (let i = 0; grown && i < before.length; i += 1) grown = keys[i] === before[i];
    const from = grown ? before.length : 0;
    if (grown) {
      const rows = new Float64Array(keys.length);
      rows.set(this.rows);
      this.rows = rows;
    } else {
      this.index = new Map();
      this.rows = new Float64Array(keys.length);
      this.sum = 0;
      this.count = 0;
    }
    for (let i = from; i < keys.length; i += 1) {
      this.index.set(keys[i], i);
      const height = this.heights.get(keys[i]);
      this.rows[i] = height ?? -1;
      if (height !== undefined) {
        this.sum += Math.min(height, this.cap);
        this.count += 1;
      }
    }
    if (!grown) for (const key of this.heights.keys()) if (!this.index.has(key)) this.heights.delete(key);
    this.keys = keys;
    this.offsets = null;
  }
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
