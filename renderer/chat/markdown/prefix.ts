// A very long text is parsed and shown up to a cut first. The cut falls at
// a line end and, as far as a line scan can tell, not inside fenced code, so
// that a code block is always seen whole (its size decides its colouring).

const FENCE = /^ {0,3}(`{3,}|~{3,})/;

function fenceCloses(line: string, marker: string): boolean {
  const trimmed = line.replace(/^ {0,3}/, '');
  if (!trimmed.startsWith(marker[0].repeat(marker.length))) return false;
  let at = 0;
  while (at < trimmed.length && trimmed[at] === marker[0]) at++;
  return trimmed.slice(at).trim() === '';
}

/** The open fence marker at offset `end` of `text`, or null. */
function openFenceAt(text: string, end: number): string | null {
  let marker: string | null = null;
  let at = 0;
  while (at < end) {
    const next = text.indexOf('\n', at);
    const lineEnd = next < 0 || next >= end ? end : next;
    const line = text.slice(at, lineEnd);
    if (marker) {
      if (fenceCloses(line, marker)) marker = null;
    } else {
      const open = FENCE.exec(line);
      if (open && !(open[1][0] === '`' && line.slice(open[0].length).includes('`'))) marker = open[1];
    }
    at = lineEnd + 1;
  }
  return marker;
}

// The last cut found inside its text, and that text up to it: a streamed answer past the limit
// asks again on every update, and while it keeps that beginning the cut stays where it was.
let kept: { limit: number; cut: number; prefix: string } | null = null;

/** Where to cut `text` to show about `limit` characters: the whole text when it is not longer. */
export function prefixEnd(text: string, limit: number): number {
  if (text.length <= limit) return text.length;
  if (kept !== null && kept.limit === limit && text.length > kept.cut && text.startsWith(kept.prefix)) return kept.cut;
  const { cut, settled } = findPrefixEnd(text, limit);
  kept = settled ? { limit, cut, prefix: text.slice(0, cut) } : null;
  return cut;
}

/** The cut, and whether the text before it alone decides it (it ends a line the text goes on after). */
function findPrefixEnd(text: string, limit: number): { cut: number; settled: boolean } {
  let cut: number;
  const lineEnd = text.indexOf('\n', limit);
  if (lineEnd >= 0 && lineEnd - limit < 4096) cut = lineEnd + 1;
  else {
    // One very long line is cut where it is, outside a surrogate pair.
    const code = text.charCodeAt(limit - 1);
    return { cut: code >= 0xd800 && code <= 0xdbff ? limit + 1 : limit, settled: false };
  }
  const marker = openFenceAt(text, cut);
  if (!marker) return { cut, settled: cut < text.length };
  let at = cut;
  while (at < text.length) {
    const next = text.indexOf('\n', at);
    const end = next < 0 ? text.length : next;
    if (fenceCloses(text.slice(at, end), marker)) {
      return { cut: Math.min(text.length, end + 1), settled: next >= 0 && end + 1 < text.length };
    }
    at = end + 1;
  }
  return { cut: text.length, settled: false };
}
