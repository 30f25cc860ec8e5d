import { act, useLayoutEffect, useMemo } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRowWindow } from './useRowWindow';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom lays nothing out: the scroller's height and position, frames and row
// sizes are played by the test.
const frames = new Map<number, FrameRequestCallback>();
let frameId = 0;
const observers = new Set<FakeResizeObserver>();
class FakeResizeObserver {
  readonly observed = new Set<Element>();
  constructor(readonly report: (entries: ResizeObserverEntry[]) => void) {
    observers.add(this);
  }
  observe(el: Element) {
    this.observed.add(el);
  }
  unobserve(el: Element) {
    this.observed.delete(el);
  }
  disconnect() {
    this.observed.clear();
    observers.delete(this);
  }
}
const observedRows = () =>
  [...observers].flatMap((o) => [...o.observed].flatMap((el) => (el as HTMLElement).dataset.k ?? []));
const scrollTops = new WeakMap<Element, number>();

async function flushFrames() {
  await act(async () => {
    while (frames.size > 0) {
      const due = [...frames.values()];
      frames.clear();
      for (const callback of due) callback(0);
    }
  });
}

async function resize(sizes: Record<string, number>) {
  await act(async () => {
    for (const observer of [...observers]) {
      const entries = [...observer.observed]
        .filter((el) => ((el as HTMLElement).dataset.k ?? '') in sizes)
        .map((el) => {
          const height = sizes[(el as HTMLElement).dataset.k!];
          return { target: el, borderBoxSize: [{ blockSize: height }], contentRect: { height } };
        });
      if (entries.length > 0) observer.report(entries as unknown as ResizeObserverEntry[]);
    }
  });
  await flushFrames();
}

let shown: { scrollToIndex: (index: number) => void } = { scrollToIndex: () => {} };

function List(props: { count: number; atEnd?: boolean }) {
  const keys = useMemo(() => Array.from({ length: props.count }, (_, i) => `r${i}`), [props.count]);
  const { scrollerRef, listRef, onScroll, offsets, start, end, rowRef, scrollToIndex } = useRowWindow({
    keys,
    estimate: 50,
    measure: true,
    overscan: 0,
    windowFrom: 10,
    atEnd: props.atEnd,
  });
  useLayoutEffect(() => {
    shown = { scrollToIndex };
  });
  return (
    <div ref={scrollerRef} onScroll={onScroll} data-scroller data-h="200">
      <div ref={listRef} data-total={offsets[keys.length]} data-before={offsets[start]}>
        {keys.slice(start, end).map((key) => (
          <div key={key} ref={rowRef(key)} data-k={key} />
        ))}
      </div>
    </div>
  );
}

let host: HTMLDivElement;
let root: Root;
const drawn = () => [...host.querySelectorAll<HTMLElement>('[data-k]')].map((el) => el.dataset.k);
const scroller = () => host.querySelector<HTMLElement>('[data-scroller]')!;

beforeEach(() => {
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
    frameId += 1;
    frames.set(frameId, cb);
    return frameId;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return Number(this.dataset.h ?? 0);
  });
  vi.spyOn(Element.prototype, 'scrollTop', 'get').mockImplementation(function (this: Element) {
    return scrollTops.get(this) ?? 0;
  });
  vi.spyOn(Element.prototype, 'scrollTop', 'set').mockImplementation(function (this: Element, value: number) {
    scrollTops.set(this, value);
  });
  // The list sits at the top of its scroller.
  vi.spyOn(HTMLElement.prototype, 'offsetParent', 'get').mockImplementation(function (this: HTMLElement) {
    return this.parentElement;
  });
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  frames.clear();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('useRowWindow', () => {
  it('draws the rows in view and follows the scroller', async () => {
    await act(async () => root.render(<List count={1000} />));
    await flushFrames();
    // Rows touching the viewport's edges count as in view.
    expect(drawn()).toEqual(['r0', 'r1', 'r2', 'r3', 'r4']);
    scroller().scrollTop = 5000;
    await act(async () => scroller().dispatchEvent(new Event('scroll', { bubbles: true })));
    await flushFrames();
    expect(drawn()).toEqual(['r100', 'r101', 'r102', 'r103', 'r104']);
    // Short lists draw every row.
    await act(async () => root.render(<List count={8} />));
    expect(drawn()).toHaveLength(8);
  });

  it('places rows by their measured heights, and keeps them while the list is hidden', async () => {
    await act(async () => root.render(<List count={1000} />));
    await flushFrames();
    await resize({ r0: 170, r1: 30, r2: 30, r3: 30 });
    // Unmeasured rows count as the mean of the measured ones.
    expect(host.querySelector<HTMLElement>('[data-total]')!.dataset.total).toBe(String(260 + 996 * 65));
    // The tall first row leaves room for two more in the 200 px view.
    expect(drawn()).toEqual(['r0', 'r1', 'r2']);
    scroller().dataset.h = '0';
    await resize({ r0: 0, r1: 0, r2: 0, r3: 0 });
    expect(host.querySelector<HTMLElement>('[data-total]')!.dataset.total).toBe(String(260 + 996 * 65));
  });

  it('observes only the rows drawn', async () => {
    await act(async () => root.render(<List count={1000} />));
    await flushFrames();
    scroller().scrollTop = 20_000;
    await act(async () => scroller().dispatchEvent(new Event('scroll', { bubbles: true })));
    await flushFrames();
    expect(observedRows()).toEqual(drawn());
  });

  it('brings a row not drawn yet into view', async () => {
    await act(async () => root.render(<List count={1000} />));
    await flushFrames();
    await act(async () => shown.scrollToIndex(500));
    // The row's bottom meets the viewport's bottom, and it is drawn at once.
    expect(scroller().scrollTop).toBe(501 * 50 - 200);
    expect(drawn()).toContain('r500');
    expect(drawn()).not.toContain('r495');
    await act(async () => shown.scrollToIndex(20));
    expect(scroller().scrollTop).toBe(20 * 50);
    expect(drawn()[0]).toBe('r20');
  });

  it('draws the end of the list when following its bottom', async () => {
    await act(async () => root.render(<List count={1000} atEnd />));
    await flushFrames();
    expect(drawn()).toEqual(['r996', 'r997', 'r998', 'r999']);
    expect(host.querySelector<HTMLElement>('[data-before]')!.dataset.before).toBe(String(996 * 50));
  });
});
