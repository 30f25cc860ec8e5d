import type { MdNode } from './tree';
import { treeOf, updateDocument, type MdDocument } from './document';

// Plain HTML of the display tree, in the form the published Markdown
// examples use; it lets the parsing rules be checked against them.

function escapeHtml(text: string): string {
  return text.replace(/[&<>"]/g, (ch) => (ch === '&' ? '&amp;' : ch === '<' ? '&lt;' : ch === '>' ? '&gt;' : '&quot;'));
}

function nodeHtml(node: MdNode): string {
  const inner = () => ('children' in node ? node.children.map(nodeHtml).join('') : '');
  switch (node.kind) {
    case 'text':
      return escapeHtml(node.text);
    case 'softbreak':
      return '\n';
    case 'hardbreak':
      return '<br />\n';
    case 'em':
      return `<em>${inner()}</em>`;
    case 'strong':
      return `<strong>${inner()}</strong>`;
    case 'del':
      return `<del>${inner()}</del>`;
    case 'code':
      return `<code>${escapeHtml(node.text)}</code>`;
    case 'link': {
      const title = node.title ? ` title="${escapeHtml(node.title)}"` : '';
      return `<a href="${escapeHtml(node.href)}"${title}>${inner()}</a>`;
    }
    case 'image': {
      const title = node.title ? ` title="${escapeHtml(node.title)}"` : '';
      return `<img src="${escapeHtml(node.src)}" alt="${escapeHtml(node.alt)}"${title} />`;
    }
    case 'checkbox':
      return node.checked ? '<input checked="" disabled="" type="checkbox">' : '<input disabled="" type="checkbox">';
    case 'footnoteRef':
      return `<sup class="footnote-ref"><a href="#fn${node.n}">[${node.n}]</a></sup>`;
    case 'footnoteBack':
      return ` <a href="#fnref${node.n}" class="footnote-backref">↩</a>`;
    case 'paragraph':
      return node.tight ? inner() : `<p>${inner()}</p>\n`;
    case 'heading':
      return `<h${node.level}>${inner()}</h${node.level}>\n`;
    case 'blockquote':
      return `<blockquote>\n${inner()}</blockquote>\n`;
    case 'list': {
      const tag = node.ordered ? 'ol' : 'ul';
      const start = node.ordered && node.start !== 1 ? ` start="${node.start}"` : '';
      return `<${tag}${start}>\n${inner()}</${tag}>\n`;
    }
    case 'item':
      return `<li>${inner()}</li>\n`;
    case 'codeBlock': {
      const word = node.info.trim().split(/\s+/)[0];
      const cls = word ? ` class="language-${escapeHtml(word)}"` : '';
      return `<pre><code${cls}>${escapeHtml(node.text)}</code></pre>\n`;
    }
    case 'rule':
      return '<hr />\n';
    case 'table':
      return `<table>\n${inner()}</table>\n`;
    case 'tableSection':
      return node.head ? `<thead>\n${inner()}</thead>\n` : `<tbody>\n${inner()}</tbody>\n`;
    case 'row':
      return `<tr>\n${inner()}</tr>\n`;
    case 'cell': {
      const tag = node.head ? 'th' : 'td';
      const align = node.align ? ` align="${node.align}"` : '';
      return `<${tag}${align}>${inner()}</${tag}>\n`;
    }
    case 'footnotes':
      return `<section class="footnotes">\n<ol>\n${inner()}</ol>\n</section>\n`;
    case 'footnote':
      return `<li id="fn${node.n}">${inner()}</li>\n`;
    case 'source':
      return `<pre>${escapeHtml(node.text)}</pre>\n`;
  }
}

export function documentToHtml(doc: MdDocument): string {
  return doc.blocks.map((block) => treeOf(block).map(nodeHtml).join('')).join('');
}

export function markdownToHtml(text: string): string {
  return documentToHtml(updateDocument(null, text));
}
