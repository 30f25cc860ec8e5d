import { CODE_PREVIEW_CHARS, COPY_BUTTON } from './CodeBlock';
import { linkTarget } from './address';
import { cachedTokens } from './codeTokens';
import { keepPicture } from './pictures';
import { MAX_COLOURED_LENGTH, TOKEN_COLOR, type Token } from './tokenize';
import type { MdNode } from './tree';
import styles from './markdown.module.css';

// A finished block is drawn from markup: the page's own parser builds its elements far faster than one React
// element at a time. The markup is the one the view's elements make (same tags, attributes, classes and
// styles); links, footnote anchors and the code's copy button are handled by the view's listener on its root.
// Code long enough to be shown in part keeps its component (it grows on request).

const ESCAPED: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#x27;' };
const NEEDS_ESCAPE = /[&<>"']/;
const ESCAPE = /[&<>"']/g;

export function escapeMarkup(text: string): string {
  return NEEDS_ESCAPE.test(text) ? text.replace(ESCAPE, (c) => ESCAPED[c]) : text;
}

function attr(name: string, value: string | null | undefined): string {
  return value ? ` ${name}="${escapeMarkup(value)}"` : '';
}

/** The block's markup, or null when it holds code shown in part (drawn by its own component). */
export function blockMarkup(nodes: MdNode[], idPrefix: string): string | null {
  const out: Out = { s: '' };
  return write(nodes, idPrefix, out) ? out.s : null;
}

/** The markup so far (strings joined as they come are cheaper than an array joined at the end). */
interface Out {
  s: string;
}

function write(nodes: MdNode[], idPrefix: string, out: Out): boolean {
  for (const node of nodes) if (!writeNode(node, idPrefix, out)) return false;
  return true;
}

function wrap(open: string, close: string, children: MdNode[], idPrefix: string, out: Out): boolean {
  out.s += open;
  if (!write(children, idPrefix, out)) return false;
  out.s += close;
  return true;
}

function writeNode(node: MdNode, idPrefix: string, out: Out): boolean {
  switch (node.kind) {
    case 'text':
      out.s += escapeMarkup(node.text);
      return true;
    case 'softbreak':
    case 'hardbreak':
      out.s += '<br>';
      return true;
    case 'em':
    case 'strong':
    case 'del':
      return wrap(`<${node.kind}>`, `</${node.kind}>`, node.children, idPrefix, out);
    case 'code':
      out.s += `<code class="${styles.inlineCode}">${escapeMarkup(node.text)}</code>`;
      return true;
    case 'link':
      // A link with nowhere to go is its text.
      if (linkTarget(node.href) === null) return wrap('<span>', '</span>', node.children, idPrefix, out);
      return wrap(
        `<a class="${styles.link}"${attr('href', node.href)}${attr('title', node.title)} target="_blank" ` +
          'rel="noopener noreferrer" referrerpolicy="no-referrer">',
        '</a>',
        node.children,
        idPrefix,
        out,
      );
    case 'image':
      if (node.src) keepPicture(node.src);
      out.s += node.src
        ? `<img class="${styles.image}"${attr('src', node.src)} alt="${escapeMarkup(node.alt)}"${attr('title', node.title)} ` +
          'loading="lazy" decoding="async" referrerpolicy="no-referrer">'
        : `<span>${escapeMarkup(node.alt)}</span>`;
      return true;
    case 'checkbox':
      out.s += `<input class="${styles.checkbox}" type="checkbox"${node.checked ? ' checked=""' : ''} disabled="" readonly="">`;
      return true;
    case 'footnoteRef': {
      const id = node.sub === 0 ? attr('id', `${idPrefix}-ref-${node.n}`) : '';
      out.s += `<sup${id}><a class="${styles.link}"${attr('href', `#${idPrefix}-fn-${node.n}`)}>[${node.n}]</a></sup>`;
      return true;
    }
    case 'footnoteBack':
      out.s += `<span> <a class="${styles.link}"${attr('href', `#${idPrefix}-ref-${node.n}`)} aria-label="본문으로">↩</a></span>`;
      return true;
    case 'paragraph':
      return node.tight
        ? wrap('<span>', '</span>', node.children, idPrefix, out)
        : wrap(`<p class="${styles.paragraph}">`, '</p>', node.children, idPrefix, out);
    case 'heading': {
      const level = Math.min(Math.max(node.level, 1), 6);
      return wrap(
        `<h${level} class="${styles[`h${Math.min(level, 4)}`]}">`,
        `</h${level}>`,
        node.children,
        idPrefix,
        out,
      );
    }
    case 'blockquote':
      return wrap(`<blockquote class="${styles.quote}">`, '</blockquote>', node.children, idPrefix, out);
    case 'list':
      return node.ordered
        ? wrap(
            `<ol class="${styles.list}"${node.start === null ? '' : ` start="${node.start}"`}>`,
            '</ol>',
            node.children,
            idPrefix,
            out,
          )
        : wrap(`<ul class="${styles.list}">`, '</ul>', node.children, idPrefix, out);
    case 'item':
      return wrap(node.task ? `<li class="${styles.taskItem}">` : '<li>', '</li>', node.children, idPrefix, out);
    case 'codeBlock': {
      if (node.text.length > CODE_PREVIEW_CHARS) return false;
      const tokens: readonly Token[] =
        node.language !== null && node.text.length <= MAX_COLOURED_LENGTH
          ? cachedTokens(node.text, node.language)
          : [{ c: null, v: node.text }];
      out.s +=
        `<div class="${styles.codeFrame}"><div class="${styles.codeBar}"><span class="${styles.codeLanguage}" data-find-skip="true">` +
        `${escapeMarkup(node.language ?? '')}</span><button type="button" class="${styles.codeButton}" ` +
        `${COPY_BUTTON}="">복사</button></div><pre class="${styles.codeBlock}"><code>`;
      for (const token of tokens) {
        out.s += token.c
          ? `<span style="color:${TOKEN_COLOR[token.c]}">${escapeMarkup(token.v)}</span>`
          : escapeMarkup(token.v);
      }
      out.s += '</code></pre></div>';
      return true;
    }
    case 'rule':
      out.s += `<hr class="${styles.rule}">`;
      return true;
    case 'table':
      return wrap(
        `<div class="${styles.tableFrame}"><table class="${styles.table}">`,
        '</table></div>',
        node.children,
        idPrefix,
        out,
      );
    case 'tableSection':
      return node.head
        ? wrap('<thead>', '</thead>', node.children, idPrefix, out)
        : wrap('<tbody>', '</tbody>', node.children, idPrefix, out);
    case 'row':
      return wrap('<tr>', '</tr>', node.children, idPrefix, out);
    case 'cell': {
      // Header cells stay left-aligned; body cells follow the column.
      const tag = node.head ? 'th' : 'td';
      const style = node.align && !node.head ? ` style="text-align:${node.align}"` : '';
      return wrap(`<${tag}${style}>`, `</${tag}>`, node.children, idPrefix, out);
    }
    case 'footnotes':
      return wrap(`<section class="${styles.footnotes}"><ol>`, '</ol></section>', node.children, idPrefix, out);
    case 'footnote':
      return wrap(`<li${attr('id', `${idPrefix}-fn-${node.n}`)}>`, '</li>', node.children, idPrefix, out);
    case 'source':
      out.s += `<pre class="${styles.source}">${escapeMarkup(node.text)}</pre>`;
      return true;
  }
}
