import type { Token } from './parser';
import { MAX_NESTING } from './parser';
import { safeAddress } from './address';
import { unescapeAll } from './parser';

export type Align = 'left' | 'center' | 'right' | null;

export type MdNode =
  | { kind: 'text'; text: string }
  | { kind: 'softbreak' }
  | { kind: 'hardbreak' }
  | { kind: 'em' | 'strong' | 'del'; children: MdNode[] }
  | { kind: 'code'; text: string }
  | { kind: 'link'; href: string; title: string; children: MdNode[] }
  | { kind: 'image'; src: string; alt: string; title: string }
  | { kind: 'checkbox'; checked: boolean }
  | { kind: 'footnoteRef'; n: number; sub: number }
  | { kind: 'footnoteBack'; n: number; sub: number }
  | { kind: 'paragraph'; tight: boolean; children: MdNode[] }
  | { kind: 'heading'; level: number; children: MdNode[] }
  | { kind: 'blockquote'; children: MdNode[] }
  | { kind: 'list'; ordered: boolean; start: number | null; children: MdNode[] }
  | { kind: 'item'; task: boolean; children: MdNode[] }
  | { kind: 'codeBlock'; info: string; language: string | null; text: string }
  | { kind: 'rule' }
  | { kind: 'table'; align: Align[]; children: MdNode[] }
  | { kind: 'tableSection'; head: boolean; children: MdNode[] }
  | { kind: 'row'; children: MdNode[] }
  | { kind: 'cell'; head: boolean; align: Align; children: MdNode[] }
  | { kind: 'footnotes'; children: MdNode[] }
  | { kind: 'footnote'; n: number; children: MdNode[] }
  | { kind: 'source'; text: string };

type Parent = Extract<MdNode, { children: MdNode[] }>;

/** Inline wrappers deeper than this add no further element; their text stays. */
export const MAX_INLINE_DEPTH = 24;

/** The language of a fence: the leading letters, digits, "_", "+" and "-" of its first word. */
export function fenceLanguage(info: string): string | null {
  const match = /^[A-Za-z0-9_+-]+/.exec(info.trim());
  return match ? match[0] : null;
}

function attr(token: Token, name: string): string {
  const value = token.attrGet(name);
  return value === null ? '' : String(value);
}

function alignOf(token: Token): Align {
  const style = attr(token, 'style');
  const match = /text-align:(left|center|right)/.exec(style);
  return match ? (match[1] as Align) : null;
}

function plainText(tokens: Token[] | null): string {
  let out = '';
  for (const token of tokens ?? []) {
    if (token.type === 'text' || token.type === 'code_inline') out += token.content;
    else if (token.type === 'image') out += plainText(token.children);
    else if (token.type === 'softbreak' || token.type === 'hardbreak') out += '\n';
  }
  return out;
}

function openNode(token: Token): Parent | null {
  switch (token.type) {
    case 'paragraph_open':
      return { kind: 'paragraph', tight: token.hidden, children: [] };
    case 'heading_open':
      return { kind: 'heading', level: Number(token.tag.slice(1)) || 1, children: [] };
    case 'blockquote_open':
      return { kind: 'blockquote', children: [] };
    case 'bullet_list_open':
      return { kind: 'list', ordered: false, start: null, children: [] };
    case 'ordered_list_open': {
      const start = Number(attr(token, 'start') || '1');
      return { kind: 'list', ordered: true, start: Number.isFinite(start) ? start : 1, children: [] };
    }
    case 'list_item_open':
      return { kind: 'item', task: Boolean(token.meta?.task), children: [] };
    case 'table_open':
      return { kind: 'table', align: [], children: [] };
    case 'thead_open':
    case 'tbody_open':
      return { kind: 'tableSection', head: token.type === 'thead_open', children: [] };
    case 'tr_open':
      return { kind: 'row', children: [] };
    case 'th_open':
    case 'td_open':
      return { kind: 'cell', head: token.type === 'th_open', align: alignOf(token), children: [] };
    case 'em_open':
      return { kind: 'em', children: [] };
    case 'strong_open':
      return { kind: 'strong', children: [] };
    case 's_open':
      return { kind: 'del', children: [] };
    case 'link_open':
      return {
        kind: 'link',
        href: safeAddress(attr(token, 'href')),
        title: attr(token, 'title'),
        children: [],
      };
    case 'footnote_block_open':
      return { kind: 'footnotes', children: [] };
    case 'footnote_open':
      return { kind: 'footnote', n: Number(token.meta?.id ?? 0) + 1, children: [] };
    default:
      return null;
  }
}

function leafNode(token: Token): MdNode | null {
  switch (token.type) {
    case 'text':
      return token.content ? { kind: 'text', text: token.content } : null;
    case 'softbreak':
      return { kind: 'softbreak' };
    case 'hardbreak':
      return { kind: 'hardbreak' };
    case 'code_inline':
      return { kind: 'code', text: token.content };
    case 'image':
      return {
        kind: 'image',
        src: safeAddress(attr(token, 'src')),
        alt: plainText(token.children),
        title: attr(token, 'title'),
      };
    case 'task_checkbox':
      return { kind: 'checkbox', checked: Boolean(token.meta?.checked) };
    case 'footnote_ref':
      return { kind: 'footnoteRef', n: Number(token.meta?.id ?? 0) + 1, sub: Number(token.meta?.subId ?? 0) };
    case 'footnote_anchor':
      return { kind: 'footnoteBack', n: Number(token.meta?.id ?? 0) + 1, sub: Number(token.meta?.subId ?? 0) };
    case 'fence': {
      const info = unescapeAll(token.info);
      return { kind: 'codeBlock', info, language: fenceLanguage(info), text: token.content };
    }
    case 'code_block':
      return { kind: 'codeBlock', info: '', language: null, text: token.content };
    case 'hr':
      return { kind: 'rule' };
    default:
      return null;
  }
}

const INLINE_WRAPPERS = new Set(['em', 'strong', 'del', 'link']);

/** True when the parser hit its nesting limit and dropped lines of the block. */
export function reachedNestingLimit(tokens: Token[]): boolean {
  return tokens.some((token) => token.nesting === 1 && token.level >= MAX_NESTING - 1);
}

/**
 * The display tree of one top-level block's tokens. `source` is shown as
 * text when the block nests deeper than the parser follows.
 */
export function buildTree(tokens: Token[], source: string): MdNode[] {
  if (reachedNestingLimit(tokens)) return [{ kind: 'source', text: source }];
  const root: MdNode[] = [];
  // null entries stand for wrappers dropped past the depth limit.
  const stack: (Parent | null)[] = [];
  let inlineDepth = 0;

  // The open elements that were kept, innermost last.
  const parents: Parent[] = [];

  const attach = (node: MdNode) => {
    const parent = parents[parents.length - 1];
    if (parent) parent.children.push(node);
    else root.push(node);
  };

  const visit = (list: Token[]) => {
    for (const token of list) {
      if (token.type === 'inline') {
        visit(token.children ?? []);
        continue;
      }
      if (token.nesting === 1) {
        const node = openNode(token);
        if (node && INLINE_WRAPPERS.has(node.kind)) {
          inlineDepth++;
          if (inlineDepth > MAX_INLINE_DEPTH) {
            stack.push(null);
            continue;
          }
        }
        if (node) {
          attach(node);
          parents.push(node);
        }
        stack.push(node);
        continue;
      }
      if (token.nesting === -1) {
        const node = stack.pop();
        if (node) parents.pop();
        if (
          token.type === 'em_close' ||
          token.type === 'strong_close' ||
          token.type === 's_close' ||
          token.type === 'link_close'
        ) {
          inlineDepth--;
        }
        if (node?.kind === 'table') {
          const head = node.children.find((child) => child.kind === 'tableSection' && child.head);
          const row = head?.kind === 'tableSection' ? head.children[0] : undefined;
          node.align =
            row?.kind === 'row' ? row.children.map((cell) => (cell.kind === 'cell' ? cell.align : null)) : [];
        }
        continue;
      }
      const leaf = leafNode(token);
      if (leaf) attach(leaf);
    }
  };
  visit(tokens);
  return root;
}

export function countNodes(nodes: MdNode[]): number {
  let count = 0;
  const pending: MdNode[][] = [nodes];
  while (pending.length > 0) {
    const list = pending.pop()!;
    count += list.length;
    for (const node of list) if ('children' in node) pending.push(node.children);
  }
  return count;
}
