import { describe, expect, it } from 'vitest';
import { rowOffsets, visibleRange, WINDOW_FROM } from './windowing';

describe('windowing', () => {
  const keys = Array.from({ length: 10_000 }, (_, i) => `m${i}`);

  it('draws every row of a short list', () => {
    const offsets = rowOffsets(keys.slice(0, WINDOW_FROM), new Map());
    expect(visibleRange(offsets, 5000, 600)).toEqual({ start: 0, end: WINDOW_FROM });
  });

  it('draws only rows near the viewport, using measured heights', () => {
    const heights = new Map([['m0', 1000]]);
    const offsets = rowOffsets(keys, heights, 100);
    expect(offsets[1]).toBe(1000);
    expect(offsets[keys.length]).toBe(1000 + 9999 * 100);
    expect(visibleRange(offsets, 0, 500, 0)).toEqual({ start: 0, end: 1 });
    const middle = visibleRange(offsets, 500_000, 600, 200);
    expect(middle.start).toBe(Math.floor((500_000 - 200 - 1000) / 100) + 1);
    expect(middle.end - middle.start).toBeLessThan(15);
    expect(visibleRange(offsets, 10_000_000, 600, 0).end).toBe(keys.length);
  });
});
