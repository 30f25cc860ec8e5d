import { describe, expect, it } from 'vitest';
import { rowOffsets, visibleRange, WINDOW_FROM } from './windowing';

describe('windowing', () => {
  const keys = Array.from({ length: 10_000 }, (_, i) => `m${i}`);

  it('draws every row of a short list', () => {
    const offsets = rowOffsets(keys.slice(0, WINDOW_FROM), new Map());
    expect(visibleRange(offsets, 5000, 600)).toEqual({ start: 0, end: WINDOW_FROM });
  });

  it('draws only rows near the viewport, using measured heights', () => {
    const heights = new Map([
      ['m0', 1000],
      ['m1', 100],
      ['m2', 100],
      ['m3', 100],
      ['m4', 100],
      ['m5', 100],
      ['m6', 100],
      ['m7', 100],
      ['m8', 100],
      ['m9', 100],
    ]);
    const offsets = rowOffsets(keys, heights, 50);
    expect(offsets[1]).toBe(1000);
    // Unmeasured rows count as the mean of the measured ones (190), not the fallback.
    expect(offsets[keys.length]).toBe(1900 + 9990 * 190);
    expect(visibleRange(offsets, 0, 500, 0)).toEqual({ start: 0, end: 1 });
    const middle = visibleRange(offsets, 500_000, 600, 200);
    expect(offsets[middle.start]).toBeLessThanOrEqual(500_000 - 200);
    expect(offsets[middle.start + 1]).toBeGreaterThan(500_000 - 200);
    expect(middle.end - middle.start).toBeLessThan(15);
    expect(visibleRange(offsets, 10_000_000, 600, 0).end).toBe(keys.length);
  });
});
