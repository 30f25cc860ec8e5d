// Find in a room: matches are looked up in the messages' own text, not in the
// page, so rows the windowed timeline has not drawn are found too.
import { composingIndexOf } from './hangul';

export interface FindableMessage {
  id: string;
  content: string;
  /** Agent-side messages are drawn as Markdown: their markers are not part of what the user reads. */
  agentSide: boolean;
}

export interface FindMatch {
  /** The message holding the match. */
  id: string;
  /** Which occurrence inside that message, counted from its start. */
  occurrence: number;
}

/**
 * The text a Markdown message shows, close enough to count occurrences: code
 * is kept as written (fences and backticks dropped), links and images keep
 * their text, block and emphasis markers go.
 */
export function visibleMarkdownText(content: string): string {
  const parts = content.split(/^ {0,3}(?:```|~~~)[^\n]*$/m);
  // Even parts are prose, odd ones the inside of fenced code.
  return parts.map((part, index) => (index % 2 === 1 ? part : proseText(part))).join('\n');
}

function proseText(text: string): string {
  const codes: string[] = [];
  let s = text.replace(/`+([^`]+?)`+/g, (_, code: string) => {
    codes.push(code);
    return `\ue000${codes.length - 1}\ue000`;
  });
  s = s.replace(/!\[([^\]\n]*)\]\([^)\n]*\)/g, '$1');
  s = s.replace(/\[([^\]\n]*)\]\([^)\n]*\)/g, '$1');
  s = s.replace(/<((?:https?|mailto):[^>\s]+)>/gi, '$1');
  s = s.replace(/^ {0,3}#{1,6}(?=\s|$)/gm, '');
  s = s.replace(/^(?: {0,3}>[ \t]?)+/gm, '');
  s = s.replace(/^[ \t]*(?:[-*+]|\d{1,9}[.)])[ \t]+(?:\[[ xX]\][ \t]+)?/gm, '');
  s = s.replace(/\*\*([^*\n]+)\*\*/g, '$1');
  s = s.replace(/__([^_\n]+)__/g, '$1');
  s = s.replace(/(^|[^\p{L}\p{N}*])\*([^*\n]+)\*(?![\p{L}\p{N}])/gu, '$1$2');
  s = s.replace(/(^|[^\p{L}\p{N}_])_([^_\n]+)_(?![\p{L}\p{N}_])/gu, '$1$2');
  s = s.replace(/~~([^~\n]+)~~/g, '$1');
  s = s.replace(/\\([!-/:-@[-`{-~])/g, '$1');
  return s.replace(/\ue000(\d+)\ue000/g, (_, i: string) => codes[Number(i)]);
}

/** Lower-cased for matching; ASCII and Hangul keep their length, so offsets stay comparable. */
export function foldCase(text: string): string {
  return text.toLowerCase();
}

// Each message's folded text is worked out once: a keystroke only scans.
const folded = new WeakMap<FindableMessage, string>();

export function findableText(message: FindableMessage): string {
  let text = folded.get(message);
  if (text === undefined) {
    text = foldCase(message.agentSide ? visibleMarkdownText(message.content) : message.content);
    folded.set(message, text);
  }
  return text;
}

/**
 * Folds texts from `from` on until `budgetMs` is spent; gives where to go on
 * (the length when done). Run in slices while the bar is open, it spares the
 * first keystroke the folding of a whole long room.
 */
export function prepareFindableTexts(messages: readonly FindableMessage[], from: number, budgetMs: number): number {
  const until = performance.now() + budgetMs;
  let i = from;
  while (i < messages.length) {
    findableText(messages[i]);
    i += 1;
    if ((i & 63) === 0 && performance.now() >= until) break;
  }
  return i;
}

/**
 * Where `query` occurs in `text` (both folded), one occurrence after another.
 * While the query's last syllable is being composed it matches what it may
 * still become, so the count does not drop to nothing between two keys.
 */
export function occurrencesIn(text: string, query: string, composing: boolean): { at: number; length: number }[] {
  const out: { at: number; length: number }[] = [];
  if (query === '') return out;
  if (!composing) {
    for (let at = text.indexOf(query); at >= 0; at = text.indexOf(query, at + query.length)) {
      out.push({ at, length: query.length });
    }
    return out;
  }
  for (let m = composingIndexOf(text, query); m; m = composingIndexOf(text, query, m.at + m.length)) out.push(m);
  return out;
}

/** Every occurrence of `query` (case ignored, surrounding white space dropped), newest message first. */
export function findMatches(messages: readonly FindableMessage[], query: string, composing = false): FindMatch[] {
  const needle = foldCase(query.trim());
  const out: FindMatch[] = [];
  if (needle === '') return out;
  // Plain text first: most messages hold no match and cost one scan.
  const probe = composing ? needle.slice(0, -1) : needle;
  for (let i = messages.length - 1; i >= 0; i -= 1) {
    const message = messages[i];
    const text = findableText(message);
    if (probe !== '' && !text.includes(probe)) continue;
    const found = occurrencesIn(text, needle, composing);
    // Inside one message the lower occurrence is the newer one too.
    for (let k = found.length - 1; k >= 0; k -= 1) out.push({ id: message.id, occurrence: k });
  }
  return out;
}

/**
 * The position to keep after the matches changed (a new keystroke, a new
 * message): the same match if it is still there, else the first.
 */
export function keepPosition(previous: FindMatch | null, matches: readonly FindMatch[]): number {
  if (matches.length === 0) return -1;
  if (!previous) return 0;
  const same = matches.findIndex((m) => m.id === previous.id && m.occurrence === previous.occurrence);
  if (same >= 0) return same;
  const sameMessage = matches.findIndex((m) => m.id === previous.id);
  return sameMessage >= 0 ? sameMessage : 0;
}

/** One step, wrapping around: +1 goes to older matches, -1 to newer ones. */
export function stepPosition(position: number, count: number, step: 1 | -1): number {
  if (count === 0) return -1;
  return (((position + step) % count) + count) % count;
}

/** "N / M" as the bar shows it, N counted from the newest match. */
export function positionLabel(position: number, count: number): string {
  return `${count === 0 ? 0 : position + 1} / ${count}`;
}

/** What a screen reader hears after each search or step. */
export function positionAnnouncement(position: number, count: number, query: string): string {
  if (query.trim() === '') return '';
  if (count === 0) return `'${query.trim()}' 검색 결과가 없어요`;
  return `검색 결과 ${count}개 중 ${position + 1}번째`;
}
