import { useEffect, type MouseEvent, type ReactNode } from 'react';
import { openExternal } from '../../core/bridge';
import { isAppPath, linkTarget } from './address';
import { COPIED_MS, COPY_BUTTON, CodeBlock } from './CodeBlock';
import { keepPicture } from './pictures';
import type { MdNode } from './tree';
import styles from './markdown.module.css';

// The view's elements, one per node of a block's tree.

export interface RenderContext {
  idPrefix: string;
  onNavigate?: (path: string) => void;
}

function openLink(event: MouseEvent<Element>, href: string, context: RenderContext): void {
  if (event.type === 'auxclick' && event.button !== 1) return;
  event.preventDefault();
  if (!href) return;
  if (isAppPath(href)) {
    context.onNavigate?.(href);
    return;
  }
  if (href.startsWith('#')) return;
  void openExternal(href);
}

function scrollToId(event: MouseEvent<Element>, id: string): void {
  event.preventDefault();
  document.getElementById(id)?.scrollIntoView({ block: 'nearest', behavior: 'smooth' });
}

/** Links, footnote anchors and copy buttons drawn from markup: one listener on the view's root. */
export function onMarkupEvent(event: MouseEvent<HTMLDivElement>, context: RenderContext): void {
  const target = event.target instanceof Element ? event.target : null;
  const run = target?.closest('[data-md-markup]');
  if (!target || !run || !event.currentTarget.contains(run)) return;
  const copy = target.closest(`button[${COPY_BUTTON}]`);
  if (copy) {
    if (event.type === 'click') copyCode(copy);
    return;
  }
  const anchor = target.closest('a');
  if (!anchor) return;
  const href = anchor.getAttribute('href') ?? '';
  if (href.startsWith(`#${context.idPrefix}-`)) {
    if (event.type === 'click') scrollToId(event, href.slice(1));
    return;
  }
  openLink(event, href, context);
}

// The same feedback as the code component's own button: "복사됨" for a moment after the copy.
const copyResets = new WeakMap<Element, number>();
function copyCode(button: Element): void {
  const code = button.closest(`.${styles.codeFrame}`)?.querySelector('code')?.textContent ?? '';
  navigator.clipboard?.writeText(code).then(
    () => {
      button.textContent = '복사됨';
      window.clearTimeout(copyResets.get(button));
      copyResets.set(
        button,
        window.setTimeout(() => (button.textContent = '복사'), COPIED_MS),
      );
    },
    () => undefined,
  );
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

export function renderChildren(nodes: MdNode[], context: RenderContext): ReactNode[] {
  return nodes.map((node, index) => renderNode(node, index, context));
}

export function renderNode(node: MdNode, key: number, context: RenderContext): ReactNode {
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
      // A link with nowhere to go is its text.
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
