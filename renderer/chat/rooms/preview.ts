// One-line previews of Markdown texts for room and channel rows.

export const PREVIEW_MAX = 120;

// Only a bounded prefix is looked at: a row shows 120 characters, and a
// megabyte-long last message must not cost a megabyte of regex work per list update.
const SCAN_LIMIT = 4000;
const CACHE_LIMIT = 4000;
const cache = new Map<string, string>();

function strip(text: string): string {
  let s = text.length > SCAN_LIMIT ? text.slice(0, SCAN_LIMIT) : text;
  s = s.replace(/(```|~~~)[\s\S]*?(?:\1|$)/g, ' 코드 ');
  s = s.replace(/`([^`\n]+)`/g, '$1');
  s = s.replace(/!\[[^\]\n]*\]\([^)\n]*\)/g, ' 이미지 ');
  s = s.replace(/\[([^\]\n]*)\]\([^)\n]*\)/g, '$1');
  s = s.replace(/^ {0,3}#{1,6}(?=\s|$)/gm, '');
  s = s.replace(/^(?: {0,3}>[ \t]?)+/gm, '');
  // Rules and table separators before list markers: "* * *" is a rule, not a list.
  s = s.replace(/^ {0,3}([-*_])(?:[ \t]*\1){2,}[ \t]*$/gm, ' ');
  s = s.replace(/^[ \t]*\|?[ \t]*:?-+:?[ \t]*(?:\|[ \t]*:?-+:?[ \t]*)*\|?[ \t]*$/gm, ' ');
  s = s.replace(/^[ \t]*(?:[-*+]|\d{1,9}[.)])[ \t]+/gm, '');
  s = s.replace(/\|/g, ' ');
  s = s.replace(/\*\*([^*\n]+)\*\*/g, '$1');
  s = s.replace(/__([^_\n]+)__/g, '$1');
  // Markers inside words (2*3*4, snake_case) are kept: people rooms show their text as typed.
  s = s.replace(/(^|[^\p{L}\p{N}*])\*([^*\n]+)\*(?![\p{L}\p{N}])/gu, '$1$2');
  s = s.replace(/(^|[^\p{L}\p{N}_])_([^_\n]+)_(?![\p{L}\p{N}_])/gu, '$1$2');
  s = s.replace(/~~([^~\n]+)~~/g, '$1');
  return s.replace(/\s+/g, ' ').trim();
}

/** The text as one plain line of at most `max` characters, cut with "…". */
export function toPreview(text: unknown, max = PREVIEW_MAX): string {
  if (typeof text !== 'string' || text === '') return '';
  const key = `${max}\u0000${text.length > SCAN_LIMIT ? text.slice(0, SCAN_LIMIT) : text}`;
  let line = cache.get(key);
  if (line === undefined) {
    line = strip(text);
    if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
    cache.set(key, line);
  }
  const chars = Array.from(line);
  return chars.length > max ? `${chars.slice(0, Math.max(0, max - 1)).join('')}…` : line;
}
