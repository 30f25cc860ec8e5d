// The small Markdown of an agent-built screen's text block: back-quoted code,
// double-asterisk bold, "### " lines as bold lines, "- " lines as bullets and
// line breaks. Everything else, "&", "<" and ">" included, stays as written.

export type Span = { kind: 'text' | 'code' | 'bold'; text: string };

export interface SimpleLine {
  /** A "### " line: shown bold as a whole. */
  heading: boolean;
  spans: Span[];
}

function boldSpans(text: string, out: Span[]): void {
  let at = 0;
  for (;;) {
    const open = text.indexOf('**', at);
    const close = open < 0 ? -1 : text.indexOf('**', open + 2);
    if (close < 0 || close === open + 2) {
      if (at < text.length) out.push({ kind: 'text', text: text.slice(at) });
      return;
    }
    if (open > at) out.push({ kind: 'text', text: text.slice(at, open) });
    out.push({ kind: 'bold', text: text.slice(open + 2, close) });
    at = close + 2;
  }
}

function inlineSpans(text: string): Span[] {
  const out: Span[] = [];
  let at = 0;
  for (;;) {
    const open = text.indexOf('`', at);
    const close = open < 0 ? -1 : text.indexOf('`', open + 1);
    if (close < 0) {
      boldSpans(text.slice(at), out);
      break;
    }
    boldSpans(text.slice(at, open), out);
    out.push({ kind: 'code', text: text.slice(open + 1, close) });
    at = close + 1;
  }
  // Adjacent plain runs read as one (an empty "``" or "****" leaves none behind).
  return out.filter((span) => span.text !== '' || span.kind === 'code');
}

export function simpleMarkdownLines(text: string): SimpleLine[] {
  return text.split(/\r\n|\n|\r/).map((line) => {
    if (line.startsWith('### ')) return { heading: true, spans: inlineSpans(line.slice(4)) };
    if (line.startsWith('- '))
      return { heading: false, spans: [{ kind: 'text', text: '• ' }, ...inlineSpans(line.slice(2))] };
    return { heading: false, spans: inlineSpans(line) };
  });
}
