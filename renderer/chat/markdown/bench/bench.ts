// Markdown and code colouring figures beside their aims. Figures, not
// pass/fail: run `npm run bench:markdown -w renderer`.
import { createRequire } from 'node:module';
import type { MarkdownIt } from 'markdown-it';
import { createElement } from 'react';
import { renderToString } from 'react-dom/server';
import { cachedTokens, previewEnd } from '../codeTokens';
import { CODE_PREVIEW_CHARS } from '../CodeBlock';
import { treeOf, updateDocument, type MdBlock, type MdDocument } from '../document';
import { MarkdownView } from '../MarkdownView';
import { hostileInputs, streamedAnswer } from './answer';
import { MAX_COLOURED_LENGTH, tokenize } from '../tokenize';
import type { MdNode } from '../tree';

/** Inputs built with repeat() are ropes; the app's texts are flat strings. */
function flat(text: string): string {
  return Buffer.from(text, 'utf16le').toString('utf16le');
}

function quantile(sorted: number[], q: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}
const ms = (value: number) => `${value.toFixed(2)} ms`;
const line = (name: string, figure: string, aim: string, ok: boolean) =>
  console.log(`  ${name.padEnd(44)} ${figure.padEnd(40)} aim ${aim.padEnd(10)} ${ok ? 'ok' : 'ABOVE AIM'}`);

/** The colouring a code block of the view does for what it shows. */
function colourCode(nodes: MdNode[]): void {
  for (const node of nodes) {
    if (node.kind === 'codeBlock') {
      if (node.language !== null && node.text.length <= MAX_COLOURED_LENGTH) {
        cachedTokens(node.text.slice(0, previewEnd(node.text, CODE_PREVIEW_CHARS)), node.language);
      }
    } else if ('children' in node) colourCode(node.children);
  }
}

/** What an update costs: parse the changed part, build the trees of new blocks and colour their code. */
function renderWork(previous: MdDocument | null, text: string): MdDocument {
  const doc = updateDocument(previous, text);
  const old = new Set<MdBlock>(previous?.blocks ?? []);
  for (const block of doc.blocks) if (!old.has(block)) colourCode(treeOf(block));
  return doc;
}

function fullWork(text: string): void {
  const doc = updateDocument(null, text);
  const visit = (nodes: MdNode[]) => {
    for (const node of nodes) {
      if (node.kind === 'codeBlock' && node.language) tokenize(node.text, node.language);
      else if ('children' in node) visit(node.children);
    }
  };
  for (const block of doc.blocks) visit(treeOf(block));
}

function streamingBench(): void {
  const text = flat(streamedAnswer(20 * 1024));
  const step = 10;
  const runs: number[][] = [];
  for (let run = 0; run < 5; run++) {
    const times: number[] = [];
    let doc: MdDocument | null = null;
    for (let at = step; at < text.length + step; at += step) {
      const prefix = text.slice(0, Math.min(at, text.length));
      const t0 = performance.now();
      doc = renderWork(doc, prefix);
      times.push(performance.now() - t0);
    }
    runs.push(times);
  }
  const times = runs
    .slice(1)
    .flat()
    .sort((a, b) => a - b);
  const p99 = quantile(times, 0.99);
  console.log(
    `(a) streaming: a ${text.length}-character answer in ${step}-character updates (${runs[0].length} updates, 4 runs after a warm-up)`,
  );
  line(
    'Markdown + colouring per update',
    `p50 ${ms(quantile(times, 0.5))}, p99 ${ms(p99)}, max ${ms(times[times.length - 1])}`,
    '< 3 ms p99',
    p99 < 3,
  );

  const full: number[] = [];
  for (let at = step; at < text.length + step; at += step * 20) {
    const t0 = performance.now();
    fullWork(text.slice(0, Math.min(at, text.length)));
    full.push(performance.now() - t0);
  }
  full.sort((a, b) => a - b);
  console.log(
    `  for comparison, a full parse and colouring per update: p50 ${ms(quantile(full, 0.5))}, p99 ${ms(quantile(full, 0.99))}`,
  );
}

function hostileBench(): void {
  console.log('(b) hostile inputs, 10–30 KB each: parse, trees and a full React render to a string');
  for (const [name, rope] of hostileInputs()) {
    const text = flat(rope);
    const times: number[] = [];
    let failure = '';
    for (let run = 0; run < 3 && !failure; run++) {
      const t0 = performance.now();
      try {
        renderToString(createElement(MarkdownView, { text }));
      } catch (error) {
        failure = error instanceof RangeError ? 'STACK OVERFLOW' : `ERROR ${String(error)}`;
      }
      times.push(performance.now() - t0);
    }
    const worst = Math.max(...times);
    const figure = failure || `first ${ms(times[0])}, worst ${ms(worst)}`;
    line(`${name} (${(text.length / 1024).toFixed(1)} KB)`, figure, '< 100 ms', !failure && worst < 100);
  }
}

function tokenizerBench(): void {
  console.log('(c) tokenizer on 300,000 characters (joined tokens checked against the input)');
  const plainLine = 'function load(id) { return fetch("/api/items/" + id).then((r) => r.json()); } // 항목\n';
  const cases: [string, string, string][] = [
    ['js with an unclosed /*', 'js', `const a = 1;\n/* ${'x '.repeat(150000)}`.slice(0, 300000)],
    ['js "/* x " repeated', 'js', '/* x '.repeat(60000)],
    ['xml "<!-- " repeated', 'xml', '<!-- '.repeat(60000)],
    ["python with an unclosed '''", 'python', `x = '''${'a\n'.repeat(150000)}`.slice(0, 300000)],
    ['js "\\" runs on one line', 'js', '"\\'.repeat(150000)],
    ['plain js code', 'js', plainLine.repeat(Math.ceil(300000 / plainLine.length)).slice(0, 300000)],
  ];
  for (const [name, language, rope] of cases) {
    const text = flat(rope);
    const times: number[] = [];
    let intact = true;
    for (let run = 0; run < 7; run++) {
      const t0 = performance.now();
      const tokens = tokenize(text, language);
      times.push(performance.now() - t0);
      if (run === 0) intact = tokens.map((token) => token.v).join('') === text;
    }
    const sorted = [...times].sort((a, b) => a - b);
    line(
      `${name} (${text.length.toLocaleString('en')} chars)`,
      `first ${ms(times[0])}, median ${ms(quantile(sorted, 0.5))}${intact ? '' : ', JOINED TOKENS DIFFER'}`,
      '< 50 ms',
      intact && times[0] < 50,
    );
  }
}

function largeBench(): void {
  console.log('large messages: the first render (parse, trees, React to a string)');
  const mb = streamedAnswer(1024 * 1024);
  const code = `\`\`\`js\n${'const value = compute(1, "two"); /* three */\n'.repeat(7000).slice(0, 300000)}\n\`\`\``;
  for (const [name, rope] of [
    ['1 MB answer', mb],
    ['300,000-character code block', code],
  ] as const) {
    const text = flat(rope);
    const t0 = performance.now();
    const html = renderToString(createElement(MarkdownView, { text }));
    const took = performance.now() - t0;
    line(name, `${ms(took)}, ${(html.length / 1024).toFixed(0)} KB of markup`, '< 200 ms', took < 200);
  }
}

/** History and the first render of a long answer: the whole document at once, beside the plain parser's own render. */
function fullDocumentBench(): void {
  console.log('(f) a 20 KB answer rendered whole (history, first render): parse, trees, colouring, markup');
  const text = flat(streamedAnswer(20 * 1024));
  // The package as published, loaded by Node itself: what "plain markdown-it" means here.
  const plain = (createRequire(import.meta.url)('markdown-it') as () => MarkdownIt)();
  const ours = () => renderToString(createElement(MarkdownView, { text }));
  const theirs = () => plain.render(text);
  const samples: Record<'ours' | 'theirs', number[]> = { ours: [], theirs: [] };
  for (let i = 0; i < 200; i++) {
    ours();
    theirs();
  }
  // Interleaved rounds so that the machine's load falls on both alike.
  for (let round = 0; round < 40; round++) {
    for (const [name, run] of [
      ['ours', ours],
      ['theirs', theirs],
    ] as const) {
      const t0 = performance.now();
      for (let i = 0; i < 10; i++) run();
      samples[name].push((performance.now() - t0) / 10);
    }
  }
  const p50 = (xs: number[]) =>
    quantile(
      [...xs].sort((a, b) => a - b),
      0.5,
    );
  const ratios = samples.ours.map((x, i) => x / samples.theirs[i]).sort((a, b) => a - b);
  console.log(
    `  this view p50 ${ms(p50(samples.ours))}, markdown-it render p50 ${ms(p50(samples.theirs))} ` +
      `(${(renderToString(createElement(MarkdownView, { text })).length / 1024).toFixed(0)} KB of markup)`,
  );
  const ratio = quantile(ratios, 0.5);
  line(
    'ratio per round (median, spread)',
    `${ratio.toFixed(2)}× (${ratios[0].toFixed(2)}–${ratios[ratios.length - 1].toFixed(2)})`,
    '<= 1.0×',
    ratio <= 1,
  );
}

streamingBench();
fullDocumentBench();
hostileBench();
tokenizerBench();
largeBench();
