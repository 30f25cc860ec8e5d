// Marks find matches in the page: the CSS Custom Highlight API where the web
// view has it (nothing in the page changes), else boxes drawn over the text.
import { foldCase, occurrencesIn } from './textSearch';

export const MATCH_HIGHLIGHT = 'find-match';
export const CURRENT_HIGHLIGHT = 'find-current';

// Text the reader does not see as the message's own: buttons, hidden parts, labels.
const SKIPPED = 'button, [aria-hidden="true"], [data-find-skip]';

function textNodes(root: Element): Text[] {
  const nodes: Text[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => {
      const skipped = node.parentElement?.closest(SKIPPED);
      return skipped && root.contains(skipped) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
    },
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) nodes.push(node as Text);
  return nodes;
}

/** Ranges of every occurrence of `query` in the text under `roots`, in document order, matched as the model does. */
export function occurrenceRanges(roots: readonly Element[], query: string, composing = false): Range[] {
  const needle = foldCase(query.trim());
  const ranges: Range[] = [];
  if (needle === '') return ranges;
  for (const root of roots) {
    const nodes = textNodes(root);
    const starts: number[] = [];
    let text = '';
    for (const node of nodes) {
      starts.push(text.length);
      text += node.data;
    }
    const folded = foldCase(text);
    const point = (offset: number, end: boolean): [Text, number] => {
      // The last node starting at or before the offset (for an end: strictly before it).
      let lo = 0;
      let hi = nodes.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >>> 1;
        if (end ? starts[mid] < offset : starts[mid] <= offset) lo = mid;
        else hi = mid - 1;
      }
      return [nodes[lo], offset - starts[lo]];
    };
    for (const { at, length } of occurrencesIn(folded, needle, composing)) {
      const range = document.createRange();
      range.setStart(...point(at, false));
      range.setEnd(...point(at + length, true));
      ranges.push(range);
    }
  }
  return ranges;
}

interface HighlightRegistry {
  set(name: string, highlight: unknown): void;
  delete(name: string): void;
}
type HighlightConstructor = new (...ranges: Range[]) => unknown;

function registry(): { highlights: HighlightRegistry; Highlight: HighlightConstructor } | null {
  const css = (globalThis as { CSS?: { highlights?: HighlightRegistry } }).CSS;
  const Highlight = (globalThis as { Highlight?: HighlightConstructor }).Highlight;
  return css?.highlights && Highlight ? { highlights: css.highlights, Highlight } : null;
}

export function supportsHighlights(): boolean {
  return registry() !== null;
}

/**
 * Shows `others` lightly and `current` strongly. Without the highlight API the
 * current match gets boxes inside `layer` (positioned over the scrolled
 * content, so they move with it). Returns how it was shown.
 */
export function paintMatches(
  current: Range | null,
  others: readonly Range[],
  layer: HTMLElement | null,
): 'api' | 'boxes' {
  const api = registry();
  if (api) {
    api.highlights.set(MATCH_HIGHLIGHT, new api.Highlight(...others));
    if (current) api.highlights.set(CURRENT_HIGHLIGHT, new api.Highlight(current));
    else api.highlights.delete(CURRENT_HIGHLIGHT);
    return 'api';
  }
  if (!layer) return 'boxes';
  layer.replaceChildren();
  if (current) {
    const origin = layer.getBoundingClientRect();
    for (const rect of Array.from(current.getClientRects())) {
      const box = document.createElement('div');
      box.dataset.findBox = '';
      box.style.cssText = `position:absolute;left:${rect.left - origin.left}px;top:${rect.top - origin.top}px;width:${rect.width}px;height:${rect.height}px`;
      layer.append(box);
    }
  }
  return 'boxes';
}

export function clearMatches(layer: HTMLElement | null): void {
  const api = registry();
  api?.highlights.delete(MATCH_HIGHLIGHT);
  api?.highlights.delete(CURRENT_HIGHLIGHT);
  layer?.replaceChildren();
}

/**
 * Scrolls `range` into the middle of `scroller`, and any scrolled block
 * around it (a wide code block) sideways so it shows.
 */
export function scrollRangeIntoView(range: Range, scroller: HTMLElement): void {
  let inner = range.startContainer.parentElement;
  while (inner && inner !== scroller) {
    if (inner.scrollWidth > inner.clientWidth + 1) {
      const r = range.getBoundingClientRect();
      const box = inner.getBoundingClientRect();
      if (r.left < box.left || r.right > box.right) inner.scrollLeft += r.left - box.left - box.width / 2;
    }
    inner = inner.parentElement;
  }
  const r = range.getBoundingClientRect();
  const box = scroller.getBoundingClientRect();
  if (r.top < box.top + 48 || r.bottom > box.bottom - 24) {
    scroller.scrollTop += r.top - box.top - box.height / 2 + r.height / 2;
  }
}
