import { memo, useEffect, useId, useMemo, useRef, useState } from 'react';
import { onMarkupEvent, renderChildren, type RenderContext } from './elements';
import { prefixEnd } from './prefix';
import { sizeOf, treeOf, updateDocument, type MdBlock, type MdDocument } from './document';
import { blockMarkup } from './markup';
import styles from './markdown.module.css';

export interface MarkdownViewProps {
  /** The Markdown source. */
  text: string;
  /** True while the text is still growing (a streamed answer). */
  streaming?: boolean;
  /** Smaller type for Markdown inside cards and agent-built screens. */
  compact?: boolean;
  className?: string;
  /** In-app navigation for addresses such as "/settings". */
  onNavigate?: (path: string) => void;
}

/**
 * A long text shows its first part, then the rest a part per frame on
 * request: each part is at most this much source and about this many elements.
 */
export const SOURCE_CHARS_PER_PART = 64_000;
export const NODES_PER_PART = 10_000;

// A finished block without code is drawn from its markup (kept with the block); a block still growing, or one
// with code, is drawn element by element.
const Block = memo(function Block({ block, context, open }: { block: MdBlock; context: RenderContext; open: boolean }) {
  const markup = open ? null : markupOf(block, context.idPrefix);
  if (markup !== null) {
    return <div className={styles.run} data-md-markup="" dangerouslySetInnerHTML={{ __html: markup }} />;
  }
  return <>{renderChildren(treeOf(block), context)}</>;
});

/**
 * A streamed text's blocks are drawn in groups of this many, each in a plain box that
 * margins collapse through: a new block lays out its own group and the view's few
 * groups, not every block of a long answer again.
 */
const BLOCKS_PER_GROUP = 32;

const BlockGroup = memo(
  function BlockGroup(props: { blocks: readonly MdBlock[]; context: RenderContext; open: number }) {
    return (
      <div className={styles.part}>
        {props.blocks.map((block, index) => (
          <Block key={block.start} block={block} context={props.context} open={index === props.open} />
        ))}
      </div>
    );
  },
  (a, b) =>
    a.context === b.context &&
    a.open === b.open &&
    a.blocks.length === b.blocks.length &&
    a.blocks.every((block, i) => block === b.blocks[i]),
);

const markups = new WeakMap<MdBlock, { idPrefix: string; markup: string | null }>();
function markupOf(block: MdBlock, idPrefix: string): string | null {
  const kept = markups.get(block);
  if (kept && kept.idPrefix === idPrefix) return kept.markup;
  const markup = blockMarkup(treeOf(block), idPrefix);
  markups.set(block, { idPrefix, markup });
  return markup;
}

/** Consecutive blocks drawn from markup joined into one run; a block that needs its component stands alone. */
function runsOf(blocks: readonly MdBlock[], idPrefix: string): { start: number; markup: string | MdBlock }[] {
  const runs: { start: number; markup: string | MdBlock }[] = [];
  let pending: { start: number; markup: string } | null = null;
  for (const block of blocks) {
    const markup = markupOf(block, idPrefix);
    if (markup === null) {
      pending = null;
      runs.push({ start: block.start, markup: block });
    } else if (pending) {
      pending.markup += markup;
    } else {
      pending = { start: block.start, markup };
      runs.push(pending);
    }
  }
  return runs;
}

/**
 * Keeps the parsed document between renders so that a growing text parses
 * only its open tail, and blocks that did not change keep their elements.
 */
class DocumentHolder {
  private current: MdDocument | null = null;

  update(text: string): MdDocument {
    this.current = updateDocument(this.current, text);
    return this.current;
  }
}

/** The [from, to) block ranges of the groups of `count` blocks. */
function groupsOf(count: number): [number, number][] {
  const groups: [number, number][] = [];
  for (let from = 0; from < count; from += BLOCKS_PER_GROUP) {
    groups.push([from, Math.min(count, from + BLOCKS_PER_GROUP)]);
  }
  return groups;
}

/** How many leading blocks fit in `budget` elements; at least one. */
function visibleBlocks(blocks: readonly MdBlock[], budget: number): number {
  let used = 0;
  let count = 0;
  while (count < blocks.length) {
    used += sizeOf(blocks[count]);
    if (used > budget && count > 0) break;
    count++;
  }
  return count;
}

export const MarkdownView = memo(function MarkdownView({
  text,
  streaming = false,
  compact = false,
  className,
  onNavigate,
}: MarkdownViewProps) {
  const [holder] = useState(() => new DocumentHolder());
  // A text that arrived whole (history) is drawn as runs of blocks, one markup each; one that streamed in keeps a
  // part per block, so each new block only adds its own.
  const [arrivedWhole] = useState(!streaming);
  const [parts, setParts] = useState(1);
  const [revealing, setRevealing] = useState(false);
  const parsed = prefixEnd(text, parts * SOURCE_CHARS_PER_PART);
  // A growing text parses only its open tail; a long one only what is shown.
  const doc = useMemo(
    () => holder.update(parsed === text.length ? text : text.slice(0, parsed)),
    [holder, text, parsed],
  );
  // A streamed text past what is shown keeps its document: nothing to count again.
  const shown = useMemo(() => visibleBlocks(doc.blocks, parts * NODES_PER_PART), [doc, parts]);
  const hidden = text.length - (shown < doc.blocks.length ? doc.blocks[shown].start : parsed);
  const idPrefix = useId();
  // The context stays the same object when only the callback changes, so
  // finished blocks are not drawn again for a parent's new arrow function.
  const navigate = useRef(onNavigate);
  useEffect(() => {
    navigate.current = onNavigate;
  }, [onNavigate]);
  const context = useMemo<RenderContext>(
    () => ({ idPrefix, onNavigate: (path: string) => navigate.current?.(path) }),
    [idPrefix],
  );

  // Keyed on `parts` as well: a part that ends inside one long code block
  // reveals nothing new, and the next part must still follow.
  useEffect(() => {
    if (!revealing || hidden === 0) return;
    const frame = window.requestAnimationFrame(() => setParts((value) => value + 1));
    return () => window.cancelAnimationFrame(frame);
  }, [revealing, hidden, parts]);

  const classes = [styles.markdown, compact ? styles.compact : '', className ?? ''].filter(Boolean).join(' ');
  return (
    <div
      className={classes}
      aria-busy={streaming || undefined}
      onClick={(event) => onMarkupEvent(event, context)}
      onAuxClick={(event) => onMarkupEvent(event, context)}
    >
      {arrivedWhole && !streaming
        ? runsOf(doc.blocks.slice(0, shown), idPrefix).map((run) =>
            typeof run.markup === 'string' ? (
              <div
                key={run.start}
                className={styles.run}
                data-md-markup=""
                dangerouslySetInnerHTML={{ __html: run.markup }}
              />
            ) : (
              <Block key={run.start} block={run.markup} context={context} open={false} />
            ),
          )
        : groupsOf(shown).map(([from, to]) => (
            <BlockGroup
              key={from}
              blocks={doc.blocks.slice(from, to)}
              context={context}
              open={streaming && to === doc.blocks.length ? to - 1 - from : -1}
            />
          ))}
      {hidden > 0 && !revealing && (
        <button type="button" className={styles.moreButton} onClick={() => setRevealing(true)}>
          나머지 내용 더 보기 ({Math.ceil(hidden / 1024).toLocaleString('ko-KR')}KB)
        </button>
      )}
    </div>
  );
});
