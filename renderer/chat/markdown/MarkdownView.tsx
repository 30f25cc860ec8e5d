import { memo, useEffect, useId, useMemo, useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { openExternal } from '../../core/bridge';
import { isAppPath, linkTarget } from './address';
import { prefixEnd } from './prefix';
import { CodeBlock } from './CodeBlock';
import { keepPicture } from './pictures';
import { sizeOf, treeOf, updateDocument, type MdBlock, type MdDocument } from './document';
import type { MdNode } from './tree';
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

interface RenderContext {
  idPrefix: string;
  onNavigate?: (path: string) => void;
}

function openLink(event: MouseEvent<HTMLAnchorElement>, href: string, context: RenderContext): void {
  if (event.type === 'auxclick' && event.button !== 1) return;
  event.preventDefault();
  if (isAppPath(href)) {
    context.onNavigate?.(href);
    return;
  }
  void openExternal(href);
}

function scrollToId(event: MouseEvent<HTMLAnchorElement>, id: string): void {
  event.preventDefault();
  document.getElementById(id)?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
}

function Picture({ src, alt, title }: { src: string; alt: string; title: string }) {
  useEffect(() => keepPicture(src), [src]);
  return (
    <img
      className={styles.image}
      src={src}
      alt={alt}
      title={title || undefined}
      loading="lazy"
      decoding="async"
      referrerPolicy="no-referrer"
    />
  );
}

function renderChildren(nodes: MdNode[], context: RenderContext): ReactNode[] {
  return nodes.map((node, index) => renderNode(node, index, context));
}

function renderNode(node: MdNode, key: number, context: RenderContext): ReactNode {
  const children = () => ('children' in node ? renderChildren(node.children, context) : null);
  switch (node.kind) {
    case 'text':
      return node.text;
    case 'softbreak':
    case 'hardbreak':
      return <br key={key} />;
    case 'em':
      return <em key={key}>{children()}</em>;
    case 'strong':
      return <strong key={key}>{children()}</strong>;
    case 'del':
      return <del key={key}>{children()}</del>;
    case 'code':
      return (
        <code key={key} className={styles.inlineCode}>
          {node.text}
        </code>
      );
    case 'link': {
      const href = node.href;
      if (linkTarget(href) === null) return <span key={key}>{children()}</span>;
      return (
        <a
          key={key}
          className={styles.link}
          href={href}
          title={node.title || undefined}
          target="_blank"
          rel="noopener noreferrer"
          referrerPolicy="no-referrer"
          onClick={(event) => openLink(event, href, context)}
          onAuxClick={(event) => openLink(event, href, context)}
        >
          {children()}
        </a>
      );
    }
    case 'image':
      return node.src ? (
        <Picture key={key} src={node.src} alt={node.alt} title={node.title} />
      ) : (
        <span key={key}>{node.alt}</span>
      );
    case 'checkbox':
      return <input key={key} className={styles.checkbox} type="checkbox" checked={node.checked} disabled readOnly />;
    case 'footnoteRef': {
      const target = `${context.idPrefix}-fn-${node.n}`;
      return (
        <sup key={key} id={node.sub === 0 ? `${context.idPrefix}-ref-${node.n}` : undefined}>
          <a className={styles.link} href={`#${target}`} onClick={(event) => scrollToId(event, target)}>
            [{node.n}]
          </a>
        </sup>
      );
    }
    case 'footnoteBack': {
      const target = `${context.idPrefix}-ref-${node.n}`;
      return (
        <span key={key}>
          {' '}
          <a
            className={styles.link}
            href={`#${target}`}
            aria-label="본문으로"
            onClick={(event) => scrollToId(event, target)}
          >
            ↩
          </a>
        </span>
      );
    }
    case 'paragraph':
      return node.tight ? (
        <span key={key}>{children()}</span>
      ) : (
        <p key={key} className={styles.paragraph}>
          {children()}
        </p>
      );
    case 'heading': {
      const level = Math.min(Math.max(node.level, 1), 6);
      const Tag = `h${level}` as 'h1';
      return (
        <Tag key={key} className={styles[`h${Math.min(level, 4)}`]}>
          {children()}
        </Tag>
      );
    }
    case 'blockquote':
      return (
        <blockquote key={key} className={styles.quote}>
          {children()}
        </blockquote>
      );
    case 'list':
      return node.ordered ? (
        <ol key={key} className={styles.list} start={node.start ?? undefined}>
          {children()}
        </ol>
      ) : (
        <ul key={key} className={styles.list}>
          {children()}
        </ul>
      );
    case 'item':
      return (
        <li key={key} className={node.task ? styles.taskItem : undefined}>
          {children()}
        </li>
      );
    case 'codeBlock':
      return <CodeBlock key={key} text={node.text} language={node.language} />;
    case 'rule':
      return <hr key={key} className={styles.rule} />;
    case 'table':
      return (
        <div key={key} className={styles.tableFrame}>
          <table className={styles.table}>{children()}</table>
        </div>
      );
    case 'tableSection':
      return node.head ? <thead key={key}>{children()}</thead> : <tbody key={key}>{children()}</tbody>;
    case 'row':
      return <tr key={key}>{children()}</tr>;
    case 'cell': {
      // Header cells stay left-aligned; body cells follow the column.
      const style = node.align && !node.head ? { textAlign: node.align } : undefined;
      return node.head ? (
        <th key={key} style={style}>
          {children()}
        </th>
      ) : (
        <td key={key} style={style}>
          {children()}
        </td>
      );
    }
    case 'footnotes':
      return (
        <section key={key} className={styles.footnotes}>
          <ol>{children()}</ol>
        </section>
      );
    case 'footnote':
      return (
        <li key={key} id={`${context.idPrefix}-fn-${node.n}`}>
          {children()}
        </li>
      );
    case 'source':
      return (
        <pre key={key} className={styles.source}>
          {node.text}
        </pre>
      );
  }
}

const Block = memo(function Block({ block, context }: { block: MdBlock; context: RenderContext }) {
  return <>{renderChildren(treeOf(block), context)}</>;
});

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
  const [parts, setParts] = useState(1);
  const [revealing, setRevealing] = useState(false);
  const parsed = prefixEnd(text, parts * SOURCE_CHARS_PER_PART);
  // A growing text parses only its open tail; a long one only what is shown.
  const doc = useMemo(
    () => holder.update(parsed === text.length ? text : text.slice(0, parsed)),
    [holder, text, parsed],
  );
  const shown = visibleBlocks(doc.blocks, parts * NODES_PER_PART);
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
    <div className={classes} aria-busy={streaming || undefined}>
      {doc.blocks.slice(0, shown).map((block) => (
        <Block key={block.start} block={block} context={context} />
      ))}
      {hidden > 0 && !revealing && (
        <button type="button" className={styles.moreButton} onClick={() => setRevealing(true)}>
          나머지 내용 더 보기 ({Math.ceil(hidden / 1024).toLocaleString('ko-KR')}KB)
        </button>
      )}
    </div>
  );
});
