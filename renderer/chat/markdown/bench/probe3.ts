import { createElement } from 'react';
import { renderToString } from 'react-dom/server';
import { MarkdownView } from '../MarkdownView';
import { streamedAnswer } from './answer';
const text = Buffer.from(streamedAnswer(20 * 1024), 'utf16le').toString('utf16le');
const nocode = text.replace(/```(ts|python|sql)\n/g, '```\n');
function time(name: string, f: () => void) {
  for (let i = 0; i < 300; i++) f();
  const xs: number[] = [];
  for (let i = 0; i < 600; i++) { const t = performance.now(); f(); xs.push(performance.now() - t); }
  xs.sort((a, b) => a - b);
  console.log(name.padEnd(40), 'p50', xs[300].toFixed(3));
}
const html = renderToString(createElement(MarkdownView, { text }));
console.log('elements', (html.match(/<[a-z]/g) ?? []).length, 'spans', (html.match(/<span/g) ?? []).length, 'kb', html.length);
time('full', () => renderToString(createElement(MarkdownView, { text })));
time('uncoloured code', () => renderToString(createElement(MarkdownView, { text: nocode })));
