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

/** Where to cut `text` to show about `limit` characters: the whole text when it is not longer. */
export function prefixEnd(text: string, limit: number): number {
  if (text.length <= limit) return text.length;
  let cut: number;
  const lineEnd = text.indexOf('\n', limit);
  if (lineEnd >= 0 && lineEnd - limit < 4096) cut = lineEnd + 1;
  else {
    // One very long line is cut where it is, outside a surrogate pair.
    const code = text.charCodeAt(limit - 1);
    return code >= 0xd800 && code <= 0xdbff ? limit + 1 : limit;
  }
  const marker = openFenceAt(text, cut);
  if (!marker) return cut;
  let at = cut;
  while (at < text.length) {
    const next = text.indexOf('\n', at);
    const end = next < 0 ? text.length : next;
    if (fenceCloses(text.slice(at, end), marker)) return Math.min(text.length, end + 1);
    at = end + 1;
  }
  return text.length;
}
