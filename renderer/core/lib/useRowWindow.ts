import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { OVERSCAN_PX, OffsetTable, WINDOW_FROM, scrollTargetFor, visibleRange, type UnmeasuredRow } from './windowing';

export interface RowWindowOptions {
  /** One stable key per row, in list order. */
  keys: readonly string[];
  /** The height of a row not measured yet; of every row when rows are not measured. */
  estimate: number;
  /** Rows report their drawn height through `rowRef`. */
  measure?: boolean;
  unmeasured?: UnmeasuredRow;
  /** Lists up to this many rows draw every row. */
  windowFrom?: number;
  /** Pixels drawn beyond each edge of the viewport. */
  overscan?: number;
  /** The viewport height assumed until the scroller has been read. */
  initialHeight?: number;
  /** Draw the rows at the end of the list, wherever the scroller is (a view that follows its bottom). */
  atEnd?: boolean;
}

/** The scroller's position and height, and where the list starts inside it. */
export interface ListView {
  top: number;
  height: number;
  listTop: number;
}

function listTopIn(scroller: HTMLElement, list: HTMLElement | null): number {
  if (!list) return 0;
  if (list.offsetParent === scroller) return list.offsetTop;
  // A table body is placed against its table, not the scroller.
  return (
    list.getBoundingClientRect().top - scroller.getBoundingClientRect().top - scroller.clientTop + scroller.scrollTop
  );
}

/**
 * Row windowing for a scrolled list: which rows [start, end) to draw, their
 * offsets inside the list, the scroller's view (read once per frame at most on
 * scroll and resize) and, with `measure`, row heights read by a ResizeObserver.
 * Put `scrollerRef` and `onScroll` on the scrolling box, `listRef` on the box the
 * rows sit in, and `rowRef(key)` on each drawn row when measuring.
 */
export function useRowWindow<S extends HTMLElement = HTMLDivElement, L extends HTMLElement = HTMLDivElement>(
  options: RowWindowOptions,
) {
  const { keys, estimate, measure = false, unmeasured = 'mean', windowFrom = WINDOW_FROM } = options;
  const scrollerRef = useRef<S>(null);
  const listRef = useRef<L>(null);
  const [view, setView] = useState<ListView>(() => ({ top: 0, height: options.initialHeight ?? 800, listTop: 0 }));
  const windowed = keys.length > windowFrom;

  const readView = useCallback(() => {
    const el = scrollerRef.current;
    if (!el) return;
    const listTop = listTopIn(el, listRef.current);
    setView((v) =>
      v.top === el.scrollTop && v.height === el.clientHeight && v.listTop === listTop
        ? v
        : { top: el.scrollTop, height: el.clientHeight, listTop },
    );
  }, []);
  const frame = useRef(0);
  const onScroll = useCallback(() => {
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(readView);
  }, [readView]);
  useEffect(() => {
    const el = scrollerRef.current;
    if (!el) return undefined;
    onScroll();
    window.addEventListener('resize', onScroll);
    const ro = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(onScroll);
    ro?.observe(el);
    return () => {
      window.removeEventListener('resize', onScroll);
      ro?.disconnect();
      cancelAnimationFrame(frame.current);
    };
    // The scroller may be drawn only once the list is long enough to window.
  }, [onScroll, windowed]);

  // Measured heights by row key; `measured` counts their changes so the offsets are read again.
  const [heights] = useState(() => new OffsetTable());
  const [measured, setMeasured] = useState(0);
  const [elements] = useState(() => new Map<Element, string>());
  const observer = useRef<ResizeObserver | null>(null);
  useLayoutEffect(() => {
    if (!measure || typeof ResizeObserver === 'undefined') return undefined;
    let pending = 0;
    const ro = new ResizeObserver((entries) => {
      // A hidden list reports every row as 0 tall: keep what it measured while shown.
      if (scrollerRef.current?.clientHeight === 0) return;
      let changed = false;
      for (const entry of entries) {
        const key = elements.get(entry.target);
        if (key === undefined) continue;
        const height = Math.round(entry.borderBoxSize?.[0]?.blockSize ?? entry.contentRect.height);
        if (heights.setHeight(key, height)) changed = true;
      }
      // The list re-lays out once per frame at most.
      if (changed && pending === 0) {
        pending = requestAnimationFrame(() => {
          pending = 0;
          setMeasured((n) => n + 1);
        });
      }
    });
    for (const el of elements.keys()) ro.observe(el);
    observer.current = ro;
    return () => {
      cancelAnimationFrame(pending);
      ro.disconnect();
      observer.current = null;
    };
  }, [measure, heights, elements]);
  // One stable ref per drawn row, so memoised rows keep their props equal.
  const [rowRefs] = useState(() => new Map<string, (el: Element | null) => void>());
  const rowRef = useCallback(
    (key: string) => {
      let ref = rowRefs.get(key);
      if (!ref) {
        let current: Element | null = null;
        ref = (el) => {
          if (current) {
            observer.current?.unobserve(current);
            elements.delete(current);
          }
          current = el;
          if (el) {
            elements.set(el, key);
            observer.current?.observe(el);
          } else rowRefs.delete(key);
        };
        rowRefs.set(key, ref);
      }
      return ref;
    },
    [rowRefs, elements],
  );

  const offsets = useMemo(
    () => heights.read(keys, estimate, unmeasured),
    // eslint-disable-next-line react-hooks/exhaustive-deps -- read again when a row's height changes
    [keys, heights, estimate, unmeasured, measured],
  );
  const windowTop = options.atEnd ? offsets[keys.length] - view.height : view.top - view.listTop;
  const { start, end } = visibleRange(offsets, windowTop, view.height, options.overscan ?? OVERSCAN_PX, windowFrom);

  /** Scrolls the row at `index` into view ("nearest", or that fraction of the viewport above it) and redraws. */
  const scrollToIndex = useCallback(
    (index: number, align: 'nearest' | number = 'nearest') => {
      const el = scrollerRef.current;
      if (!el || index < 0 || index >= offsets.length - 1) return;
      const top = view.listTop + offsets[index];
      el.scrollTop = scrollTargetFor(top, view.listTop + offsets[index + 1], el.scrollTop, el.clientHeight, align);
      readView();
    },
    [offsets, view.listTop, readView],
  );

  return {
    scrollerRef,
    listRef,
    onScroll,
    readView,
    view,
    offsets,
    start,
    end,
    windowed,
    measured,
    rowRef,
    scrollToIndex,
  };
}
