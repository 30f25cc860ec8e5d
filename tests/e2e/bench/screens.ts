// Benchmark, not a test: agent-built screens painted in Chromium (a big table,
// many values formatted, a dense chart). Prints medians and spreads beside
// their aims; asserts nothing.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import react from '@vitejs/plugin-react';

const here = path.dirname(fileURLToPath(import.meta.url));
const rendererDir = path.resolve(here, '../../../renderer');
const runs = Number(process.env.BENCH_RUNS ?? 7);

function findChromium(): string {
  const candidates = [process.env.CHROMIUM_PATH, '/usr/bin/chromium', '/usr/bin/chromium-browser'];
  const found = candidates.find((candidate) => candidate && existsSync(candidate));
  if (!found) throw new Error('chromium not found: set CHROMIUM_PATH');
  return found;
}

export function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms (min ${sorted[0].toFixed(1)}, max ${sorted[sorted.length - 1].toFixed(1)})`;
}

async function bundle(entry: string, name: string): Promise<string> {
  const outDir = mkdtempSync(path.join(tmpdir(), 'orvane-bench-'));
  await build({
    configFile: false,
    root: rendererDir,
    logLevel: 'error',
    plugins: [react()],
    define: {
      __ORVANE_DEFAULT_API_URL__: JSON.stringify('http://127.0.0.1:9/api'),
      'process.env.NODE_ENV': '"production"',
    },
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      lib: { entry: path.join(rendererDir, entry), formats: ['iife'], name, fileName: () => 'bench.js' },
    },
  });
  return outDir;
}

async function main() {
  const outDir = await bundle('bench/viewSpecBench.tsx', 'ViewSpecBench');
  const browser = await chromium.launch({ executablePath: findChromium(), args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.setContent('<!doctype html><html><body></body></html>');
    await page.addScriptTag({ path: path.join(outDir, 'bench.js') });
    const cssPath = path.join(outDir, 'bench.css');
    await page.addStyleTag({ path: cssPath }).catch(() => undefined);

    const table: number[] = [];
    const format: number[] = [];
    const line: number[] = [];
    const bars: number[] = [];
    const tail: number[] = [];
    const intl: number[] = [];
    // Warm-up once, then interleave the measurements.
    await page.evaluate(() => (window as any).viewSpecBench.table(500));
    for (let i = 0; i < runs; i++) {
      table.push((await page.evaluate(() => (window as any).viewSpecBench.table(5000))).ms);
      const formatted = await page.evaluate(() => (window as any).viewSpecBench.format(100_000));
      format.push(formatted.ms);
      intl.push(formatted.intlMs);
      line.push((await page.evaluate(() => (window as any).viewSpecBench.chart(5000, 3, 'line'))).ms);
      bars.push((await page.evaluate(() => (window as any).viewSpecBench.chart(5000, 3, 'bar'))).ms);
      tail.push((await page.evaluate(() => (window as any).viewSpecBench.tail(10))).ms);
    }
    console.log(`5,000 × 8 table, spec set → paint:    ${summary(table)}   aim < 150 ms`);
    console.log(`100,000 values formatted:             ${summary(format)}   aim < 50 ms`);
    console.log(`  the same values through Intl alone:  ${summary(intl)}`);
    console.log(`line chart 5,000 points × 3 series:   ${summary(line)}   aim < 50 ms`);
    console.log(`bar chart 5,000 points × 3 series:    ${summary(bars)}   aim < 50 ms`);
    console.log(`output tail of a 10 MB output:        ${summary(tail)}   aim < 20 ms`);
  } finally {
    await browser.close();
    rmSync(outDir, { recursive: true, force: true });
  }
}

await main();
