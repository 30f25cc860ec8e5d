import { markdownParser, type Token } from './parser';
import { buildTree, countNodes, type MdNode } from './tree';

/** One top-level block: its place in the text, its tokens and, once built, its tree. */
export interface MdBlock {
  /** Offset of the block's first line; stays the same while the block grows. */
  readonly start: number;
  readonly end: number;
  readonly startLine: number;
  readonly source: string;
  readonly tokens: Token[];
  tree?: MdNode[];
  size?: number;
}

export interface MdDocument {
  readonly text: string;
  readonly blocks: readonly MdBlock[];
  /** Line breaks in `text`: the lines before the last one are complete. */
  readonly breaks: number;
  /**
   * Link definitions and footnotes tie blocks to one another; a text that
   * holds them is parsed whole on every change (blocks are still reused
   * when nothing they depend on changed).
   */
  readonly linked: boolean;
  /** The definitions the blocks were parsed with. */
  readonly linkKey: string;
}

/** A block with more elements than this is shown as its text: drawing it would stall the page. */
export const MAX_BLOCK_NODES = 8_000;

export function treeOf(block: MdBlock): MdNode[] {
  if (!block.tree) {
    const tree = buildTree(block.tokens, block.source);
    const size = countNodes(tree);
    block.tree = size > MAX_BLOCK_NODES ? [{ kind: 'source', text: block.source }] : tree;
    block.size = size > MAX_BLOCK_NODES ? 1 : size;
  }
  return block.tree;
}

/** The number of elements the block draws. */
export function sizeOf(block: MdBlock): number {
  treeOf(block);
  return block.size ?? 1;
}

function countBreaks(text: string, from: number): number {
  let count = 0;
  for (let at = text.indexOf('\n', from); at >= 0; at = text.indexOf('\n', at + 1)) count++;
  return count;
}

interface ParsedPart {
  blocks: MdBlock[];
  linked: boolean;
  linkKey: string;
}

/** Parses `text` from `offset` (the start of line `line`) and splits it into top-level blocks. */
function parsePart(text: string, offset: number, line: number): ParsedPart {
  const source = text.slice(offset);
  const env: Record<string, unknown> = {};
  const tokens = markdownParser().parse(source, env);
  const lineStarts = [0];
  for (let at = source.indexOf('\n'); at >= 0; at = source.indexOf('\n', at + 1)) lineStarts.push(at + 1);
  const offsetOfLine = (l: number) => (l < lineStarts.length ? lineStarts[l] : source.length);

  const blocks: MdBlock[] = [];
  let i = 0;
  while (i < tokens.length) {
    const first = tokens[i];
    let j = i + 1;
    if (first.map) {
      if (first.nesting === 1) {
        let depth = 1;
        while (j < tokens.length && depth > 0) {
          depth += tokens[j].nesting;
          j++;
        }
      }
      const [fromLine, toLine] = first.map;
      const from = offsetOfLine(fromLine);
      const to = offsetOfLine(toLine);
      blocks.push({
        start: offset + from,
        end: offset + to,
        startLine: line + fromLine,
        source: source.slice(from, to),
        tokens: tokens.slice(i, j),
      });
    } else {
      // The footnote list the parser appends after the last block.
      j = tokens.length;
      blocks.push({
        start: text.length,
        end: text.length,
        startLine: Number.MAX_SAFE_INTEGER,
        source: '',
        tokens: tokens.slice(i),
      });
    }
    i = j;
  }
  const references = (env.references ?? {}) as Record<string, unknown>;
  return {
    blocks,
    linked: Object.keys(references).length > 0 || env.footnotes !== undefined,
    linkKey: JSON.stringify([references, linkedFootnotes(env)]),
  };
}

function linkedFootnotes(env: Record<string, unknown>): unknown {
  const footnotes = env.footnotes as { refs?: Record<string, unknown>; list?: unknown[] } | undefined;
  if (!footnotes) return null;
  return [Object.keys(footnotes.refs ?? {}), footnotes.list?.length ?? 0];
}

function sameBlock(a: MdBlock, b: MdBlock): boolean {
  return a.start === b.start && a.source === b.source && b.source !== '';
}

/**
 * The document for `text`, reusing what `previous` already parsed. While a
 * text only grows, every top-level block followed by another that began on
 * a complete line is final: only the rest is parsed again.
 */
export function updateDocument(previous: MdDocument | null, input: string): MdDocument {
  const text = input.includes('\r') ? input.replace(/\r\n?/g, '\n') : input;
  if (previous && previous.text === text) return previous;
  const grows = previous !== null && text.startsWith(previous.text);
  const breaks = grows ? previous.breaks + countBreaks(text, previous.text.length) : countBreaks(text, 0);

  if (grows && !previous.linked && previous.blocks.length > 0) {
    const blocks = previous.blocks;
    // Lines 0 .. previous.breaks - 1 were complete in the previous text.
    let stable = 0;
    while (stable + 1 < blocks.length && blocks[stable + 1].startLine <= previous.breaks - 1) stable++;
    const from = blocks[stable];
    const tail = parsePart(text, from.start, from.startLine);
    // A first definition may change earlier blocks: then the whole text is parsed.
    if (!tail.linked) {
      const joined = [...blocks.slice(0, stable), ...tail.blocks];
      return { text, blocks: joined, breaks, linked: false, linkKey: tail.linkKey };
    }
  }

  const whole = parsePart(text, 0, 0);
  if (previous && previous.linkKey === whole.linkKey) {
    // Keep the block objects (and their built trees) that did not change.
    const old = new Map(previous.blocks.map((block) => [block.start, block]));
    whole.blocks = whole.blocks.map((block) => {
      const before = old.get(block.start);
      return before && sameBlock(before, block) ? before : block;
    });
  }
  return { text, blocks: whole.blocks, breaks, linked: whole.linked, linkKey: whole.linkKey };
}
