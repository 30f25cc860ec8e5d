// In Chromium: the whole view (parse, colouring and the React commit) per
// 10-character update of a 20 KB answer, and each hostile input drawn once
// with its layout. Figures, not pass/fail:
// run `npm run bench:markdown-browser -w renderer`.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { chromium } from 'playwright-core';
import { markdownItFieldsForEsbuild } from '../../../build/markdown-it-fields';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = fs.existsSync(path.join(here, 'streamPage.tsx'))
  ? here
  : path.resolve(here, '../../../chat/markdown/bench');

function chromiumPath(): string {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

const quantile = (sorted: number[], q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

async function main(): Promise<void> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-markdown-bench-'));
  await build({
    entryPoints: [path.join(source, 'streamPage.tsx')],
    bundle: true,
    minify: true,
    format: 'iife',
    jsx: 'automatic',
    define: { 'process.env.NODE_ENV': '"production"' },
    outdir: dir,
    logLevel: 'warning',
    plugins: [markdownItFieldsForEsbuild({ othersExternal: false })],
  });
  fs.writeFileSync(
    path.join(dir, 'index.html'),
    '<!doctype html><meta charset="utf-8"><link rel="stylesheet" href="streamPage.css"><div id="root"></div><script src="streamPage.js"></script>',
  );
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: ['--no-sandbox'] });
  try {
    const runs: number[][] = [];
    for (let run = 0; run < 5; run++) {
      const page = await browser.newPage({ viewport: { width: 760, height: 900 } });
      await page.goto(`file://${path.join(dir, 'index.html')}`);
      runs.push(await page.evaluate(() => window.runStream(20 * 1024, 10)));
      await page.close();
    }
    const times = runs
      .slice(1)
      .flat()
      .sort((a, b) => a - b);
    const p99 = quantile(times, 0.99);
    console.log(
      `(a) streaming in Chromium: 20 KB in 10-character updates (${runs[0].length} updates, 4 runs after a warm-up)`,
    );
    console.log(
      `  whole view per update (parse, colouring, React commit)  p50 ${quantile(times, 0.5).toFixed(2)} ms, p95 ${quantile(times, 0.95).toFixed(2)} ms, p99 ${p99.toFixed(2)} ms, max ${times[times.length - 1].toFixed(2)} ms   aim < 3 ms p99 ${p99 < 3 ? 'ok' : 'ABOVE AIM'}`,
    );
    const page = await browser.newPage({ viewport: { width: 760, height: 900 } });
    await page.goto(`file://${path.join(dir, 'index.html')}`);
    await page.evaluate(() => window.runHostile());
    const hostile = await page.evaluate(() => window.runHostile());
    console.log('(b) hostile inputs in Chromium: React commit and layout of a fresh view (second pass)');
    for (const [name, took, failure] of hostile) {
      const figure = failure || `${took.toFixed(2)} ms`;
      console.log(
        `  ${name.padEnd(44)} ${figure.padEnd(16)} aim < 100 ms ${!failure && took < 100 ? 'ok' : 'ABOVE AIM'}`,
      );
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

await main();
