import { describe, expect, it } from 'vitest';
import { OffsetTable, rowOffsets, scrollTargetFor, visibleRange, WINDOW_FROM, type UnmeasuredRow } from './windowing';

describe('windowing', () => {
  const keys = Array.from({ length: 10_000 }, (_, i) => `m${i}`);

  it('draws every row of a list up to its windowing length', () => {
    const offsets = rowOffsets(keys.slice(0, WINDOW_FROM), new Map());
    expect(visibleRange(offsets, 5000, 600)).toEqual({ start: 0, end: WINDOW_FROM });
    const table = rowOffsets(keys.slice(0, 200), new Map(), 34);
    expect(visibleRange(table, 3000, 480, 340, 200)).toEqual({ start: 0, end: 200 });
    expect(visibleRange(rowOffsets(keys.slice(0, 201), new Map(), 34), 3400, 480, 340, 200)).toEqual({
      start: 90,
      end: 125,
    });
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

  it('counts a very long row (a long answer) in the mean as at most 20 estimates', () => {
    const heights = new Map([['m9999', 60_000]]);
    for (let i = 9980; i < 9999; i += 1) heights.set(`m${i}`, 100);
    const offsets = rowOffsets(keys, heights, 120);
    // 19 rows of 100 and the long one as 2,400: 215 for each row not measured.
    expect(offsets[1]).toBe(215);
    expect(offsets[keys.length]).toBe(9980 * 215 + 1900 + 60_000);
  });

  it('counts unmeasured rows as the estimate when one expanded row would skew the mean', () => {
    const cards = keys.slice(0, 500);
    const offsets = rowOffsets(cards, new Map([['m3', 461]]), 61, 'estimate');
    expect(offsets[3]).toBe(3 * 61);
    expect(offsets[4]).toBe(3 * 61 + 461);
    expect(offsets[cards.length]).toBe(499 * 61 + 461);
    // The rows under the open one are found past its extra height.
    const { start } = visibleRange(offsets, 3 * 61 + 461 + 100 * 61, 600, 0);
    expect(start).toBe(104);
  });

  it.each<UnmeasuredRow>(['mean', 'estimate'])(
    'kept offsets (%s) equal a full read after every change of heights or rows',
    (unmeasured) => {
      const table = new OffsetTable();
      const measured = new Map<string, number>();
      const room = (name: string, count: number) => Array.from({ length: count }, (_, i) => `${name}${i}`);
      let list = room('a', 500);
      const steps: [string, () => void][] = [
        ['nothing measured', () => {}],
        ['rows at the end measured', () => list.slice(-20).forEach((k, i) => measured.set(k, 80 + i))],
        ['the last row grows', () => measured.set(list[list.length - 1], 4000)],
        ['it grows again', () => measured.set(list[list.length - 1], 9000)],
        ['a row is appended', () => (list = [...list, 'new'])],
        ['the appended row is measured', () => measured.set('new', 120)],
        ['a row not listed is measured', () => measured.set('elsewhere', 5000)],
        ['older rows come first', () => (list = [...room('old', 50), ...list])],
        ['another room opens', () => (list = room('b', 300))],
        ['its rows are measured', () => list.slice(0, 30).forEach((k) => measured.set(k, 61))],
        ['the first room again', () => (list = room('a', 500))],
        ['a long answer among its rows', () => list.slice(0, 10).forEach((k, i) => measured.set(k, i * 1000))],
      ];
      for (const [step, change] of steps) {
        change();
        for (const [key, height] of measured) table.setHeight(key, height);
        const listed = new Map([...measured].filter(([key]) => list.includes(key)));
        expect(Array.from(table.read(list, 100, unmeasured)), step).toEqual(
          Array.from(rowOffsets(list, listed, 100, unmeasured)),
        );
        // Heights of rows no longer listed are let go once the list changes otherwise than at its end.
        if (step === 'another room opens')
          for (const key of [...measured.keys()]) if (!list.includes(key)) measured.delete(key);
      }
    },
  );

  it.each([
    // row top, row bottom, scroll top, view height, align, target
    ['a row above the view comes in at the top', 100, 160, 500, 400, 'nearest', 100],
    ['a row below the view comes in at the bottom', 1000, 1060, 500, 400, 'nearest', 660],
    ['a row in view stays where it is', 600, 660, 500, 400, 'nearest', 500],
    ['a fraction leaves that much of the view above the row', 3000, 3100, 0, 600, 1 / 3, 2800],
    ['a row near the top does not scroll above the list', 50, 100, 900, 600, 1 / 3, 0],
  ] as const)('scroll target: %s', (_, top, bottom, scrollTop, height, align, target) => {
    expect(scrollTargetFor(top, bottom, scrollTop, height, align)).toBe(target);
  });
});
