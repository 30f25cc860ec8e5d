import markdownIt, { type MarkdownIt, type StateCore, type StateInline, type Token } from 'markdown-it';
import footnote from 'markdown-it-footnote';
import cjkFriendly from 'markdown-it-cjk-friendly';
import { findAutolinks } from './autolink';

/**
 * Deeper containers than this stop being nested by the parser, which drops
 * their lines; such a block is shown as its source text instead.
 */
export const MAX_NESTING = 60;

// One tilde and two tildes strike through; they pair only with a run of the
// same length. The pseudo marker keeps the two lengths apart when pairing.
const TILDE = 0x7e;
const DOUBLE_TILDE = 0x7e7e;

function strikethroughTokenize(state: StateInline, silent: boolean): boolean {
  if (silent || state.src.charCodeAt(state.pos) !== TILDE) return false;
  const scanned = state.scanDelims(state.pos, true);
  const token = state.push('text', '', 0);
  token.content = state.src.slice(state.pos, state.pos + scanned.length);
  if (scanned.length <= 2) {
    state.delimiters.push({
      marker: scanned.length === 1 ? TILDE : DOUBLE_TILDE,
      length: 0,
      token: state.tokens.length - 1,
      end: -1,
      open: scanned.can_open,
      close: scanned.can_close,
    });
  }
  state.pos += scanned.length;
  return true;
}

function strikethroughPairs(state: StateInline, delimiters: StateInline['delimiters']): void {
  for (const start of delimiters) {
    if ((start.marker !== TILDE && start.marker !== DOUBLE_TILDE) || start.end === -1) continue;
    const end = delimiters[start.end];
    const markup = start.marker === TILDE ? '~' : '~~';
    for (const [index, type, nesting] of [
      [start.token, 's_open', 1],
      [end.token, 's_close', -1],
    ] as const) {
      const token = state.tokens[index];
      token.type = type;
      token.tag = 's';
      token.nesting = nesting;
      token.markup = markup;
      token.content = '';
    }
  }
}

function strikethroughPostProcess(state: StateInline): boolean {
  strikethroughPairs(state, state.delimiters);
  for (const meta of state.tokens_meta) if (meta?.delimiters) strikethroughPairs(state, meta.delimiters);
  return false;
}

const TASK_MARK = /^\[([ xX])\](?=[ \t]|$)/;

/** "[ ] " and "[x] " at the start of a list item become a checkbox token. */
function taskItems(state: StateCore): void {
  const tokens = state.tokens;
  for (let i = 2; i < tokens.length; i++) {
    if (tokens[i].type !== 'inline' || tokens[i - 1].type !== 'paragraph_open') continue;
    if (tokens[i - 2].type !== 'list_item_open') continue;
    const children = tokens[i].children;
    const first = children?.[0];
    if (!children || !first || first.type !== 'text') continue;
    const mark = TASK_MARK.exec(first.content);
    if (!mark) continue;
    const box = new state.Token('task_checkbox', 'input', 0);
    box.meta = { checked: mark[1] !== ' ' };
    first.content = first.content.slice(3);
    children.unshift(box);
    tokens[i - 2].meta = { ...(tokens[i - 2].meta ?? {}), task: true };
  }
}

const AUTOLINK_BOUNDARY_TOKENS = new Set([
  'softbreak',
  'hardbreak',
  'em_open',
  'em_close',
  'strong_open',
  'strong_close',
  's_open',
  's_close',
]);

/** Bare web and mail addresses in text become links (not inside links). */
function autolinkLiterals(state: StateCore): void {
  for (const block of state.tokens) {
    if (block.type !== 'inline' || !block.children) continue;
    const children = block.children;
    const out: Token[] = [];
    let linkDepth = 0;
    let changed = false;
    for (let i = 0; i < children.length; i++) {
      const token = children[i];
      if (token.type === 'link_open') linkDepth++;
      if (token.type === 'link_close') linkDepth--;
      if (token.type !== 'text' || linkDepth > 0) {
        out.push(token);
        continue;
      }
      const before = i === 0 ? null : children[i - 1];
      const startsAtBoundary = before === null || AUTOLINK_BOUNDARY_TOKENS.has(before.type);
      const found = findAutolinks(token.content, startsAtBoundary);
      if (found.length === 0) {
        out.push(token);
        continue;
      }
      changed = true;
      let at = 0;
      for (const link of found) {
        if (link.start > at) out.push(textToken(state, token.content.slice(at, link.start)));
        const open = new state.Token('link_open', 'a', 1);
        open.attrs = [['href', state.md.normalizeLink(link.href)]];
        open.markup = 'linkify';
        open.info = 'auto';
        out.push(open, textToken(state, token.content.slice(link.start, link.end)));
        const close = new state.Token('link_close', 'a', -1);
        close.markup = 'linkify';
        close.info = 'auto';
        out.push(close);
        at = link.end;
      }
      if (at < token.content.length) out.push(textToken(state, token.content.slice(at)));
    }
    if (changed) block.children = out;
  }
}

function textToken(state: StateCore, content: string): Token {
  const token = new state.Token('text', '', 0);
  token.content = content;
  return token;
}

function createParser(): MarkdownIt {
  // Raw HTML stays text; addresses are filtered when the tree is built, on
  // their decoded form, so the parser itself accepts every address.
  const md = markdownIt('default', { html: false, linkify: false, typographer: false });
  md.set({ maxNesting: MAX_NESTING });
  md.validateLink = () => true;
  md.use(cjkFriendly);
  md.use(footnote);
  md.inline.ruler.disable('footnote_inline');
  md.inline.ruler.at('strikethrough', strikethroughTokenize);
  md.inline.ruler2.at('strikethrough', strikethroughPostProcess);
  md.core.ruler.push('task_items', (state) => {
    taskItems(state);
    return false;
  });
  // Before escaped characters are merged into the text around them, so that
  // an escape also ends a bare address.
  md.core.ruler.before('text_join', 'autolink_literals', (state) => {
    autolinkLiterals(state);
    return false;
  });
  return md;
}

let parser: MarkdownIt | null = null;

export function markdownParser(): MarkdownIt {
  parser ??= createParser();
  return parser;
}

export function unescapeAll(text: string): string {
  return markdownParser().utils.unescapeAll(text);
}

export type { Token };
