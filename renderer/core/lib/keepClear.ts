import { useEffect, useRef, useState } from 'react';

/**
 * Floating layers (approval cards, teammates' requests) stay off the parts of the
 * screen a user is working in. Those parts mark themselves with `data-keep-clear`:
 * "side" for a panel or sheet docked at the right edge, "bottom" for the composer.
 */
export const KEEP_CLEAR_ATTRIBUTE = 'data-keep-clear';

export interface ClearBox {
  kind: string;
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export interface FloatingInsets {
  /** Distance from the window's right edge that floating layers keep free. */
  right: number;
  /** Distance from the window's bottom edge that floating layers keep free. */
  bottom: number;
  /** Horizontal centre of the bottom area (the composer), for a centred layer. */
  centre: number;
}

export function floatingInsets(boxes: readonly ClearBox[], width: number, height: number): FloatingInsets {
  let right = 0;
  for (const box of boxes) {
    if (box.kind !== 'side' || box.right <= box.left || box.bottom <= box.top) continue;
    // Docked at the right edge: everything from its left edge on stays free.
    if (box.right >= width - 2) right = Math.max(right, width - box.left);
  }
  right = Math.min(right, width);
  let bottom = 0;
  let centre = (width - right) / 2;
  for (const box of boxes) {
    if (box.kind !== 'bottom' || box.right <= box.left || box.bottom <= box.top) continue;
    if (box.left >= width - right) continue;
    bottom = Math.max(bottom, height - box.top);
    centre = (box.left + Math.min(box.right, width - right)) / 2;
  }
  return { right, bottom: Math.min(bottom, height), centre };
}

function measure(watch: (el: Element) => void): FloatingInsets {
  const boxes: ClearBox[] = [];
  for (const el of document.querySelectorAll(`[${KEEP_CLEAR_ATTRIBUTE}]`)) {
    watch(el);
    const r = el.getBoundingClientRect();
    boxes.push({
      kind: el.getAttribute(KEEP_CLEAR_ATTRIBUTE) ?? '',
      left: r.left,
      top: r.top,
      right: r.right,
      bottom: r.bottom,
    });
  }
  return floatingInsets(boxes, window.innerWidth, window.innerHeight);
}

const MARKED = `[${KEEP_CLEAR_ATTRIBUTE}]`;

/** Whether a document change added or removed a marked part (a panel, a sheet, the composer). */
function movesMarkedParts(records: readonly MutationRecord[]): boolean {
  const touches = (nodes: NodeList) => {
    for (const node of nodes)
      if (node instanceof Element && (node.matches(MARKED) || node.querySelector(MARKED))) return true;
    return false;
  };
  return records.some((r) => r.type === 'attributes' || touches(r.addedNodes) || touches(r.removedNodes));
}

const same = (a: FloatingInsets, b: FloatingInsets) =>
  Math.round(a.right) === Math.round(b.right) &&
  Math.round(a.bottom) === Math.round(b.bottom) &&
  Math.round(a.centre) === Math.round(b.centre);

/**
 * The current insets while `active`; re-measured (at most once a frame) when the
 * window resizes or the document changes, so a panel opening moves the layer aside.
 */
export function useFloatingInsets(active: boolean): FloatingInsets {
  const [insets, setInsets] = useState<FloatingInsets>({ right: 0, bottom: 0, centre: 0 });
  // What was last handed to React. Every document change re-measures; a state update that
  // changes nothing is still queued on a component that does not render again, and such
  // updates pile up for as long as the layer shows. So only a real change is passed on.
  const published = useRef(insets);
  useEffect(() => {
    if (!active) return undefined;
    let frame = 0;
    // The composer grows with its text: each marked part is watched for size too.
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => schedule());
    const update = () => {
      frame = 0;
      const next = measure((el) => resize?.observe(el));
      if (same(published.current, next)) return;
      published.current = next;
      setInsets(next);
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(update);
    };
    update();
    resize?.observe(document.documentElement);
    // Panels, sheets and the composer come and go with the screens; their sizes are watched above. Other
    // document changes (a streamed answer's, many a second) move none of them and are not measured for.
    const changes = new MutationObserver((records) => movesMarkedParts(records) && schedule());
    changes.observe(document.body, {
      childList: true,
      subtree: true,
      attributes: true,
      attributeFilter: [KEEP_CLEAR_ATTRIBUTE],
    });
    window.addEventListener('resize', schedule);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      resize?.disconnect();
      changes.disconnect();
      window.removeEventListener('resize', schedule);
    };
  }, [active]);
  return insets;
}

/** Room the approval cards take at the bottom, as a CSS length: the timeline leaves it free below its last message. */
export const BOTTOM_RESERVE_VARIABLE = '--floating-reserve';

/**
 * Publishes the height of a floating layer at the bottom while it shows, so the
 * content under it can scroll clear of it instead of hiding behind it.
 */
export function useBottomReserve(): (el: HTMLElement | null) => void {
  const [el, setEl] = useState<HTMLElement | null>(null);
  useEffect(() => {
    if (!el) return undefined;
    const root = document.documentElement.style;
    const publish = () =>
      root.setProperty(BOTTOM_RESERVE_VARIABLE, `${Math.ceil(el.getBoundingClientRect().height) + 12}px`);
    publish();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(publish);
    observer?.observe(el);
    return () => {
      observer?.disconnect();
      root.removeProperty(BOTTOM_RESERVE_VARIABLE);
    };
  }, [el]);
  return setEl;
}
