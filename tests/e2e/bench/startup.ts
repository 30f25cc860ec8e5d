// Benchmark, not a test: cold start to first paint, idle memory of the whole
// app and the executable's size, beside Chromium showing the same interface
// in the same run. Prints figures and ratios; asserts nothing.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { appBinary, buildDir, DesktopApp, homeEnv, makeHome } from '../lib/app.ts';
import { freePort, waitFor } from '../lib/ports.ts';

const runs = Number(process.env.BENCH_RUNS ?? 3);
const idleMs = Number(process.env.BENCH_IDLE_MS ?? 4000);
const distDir = path.join(buildDir, 'renderer-dist');

const firstPaintScript = `
  const fcp = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
  return fcp ? performance.timeOrigin + fcp.startTime : null;`;

function treePids(root: number): number[] {
  const children = new Map<number, number[]>();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // gone
    }
  }
  const out: number[] = [];
  const walk = (pid: number) => {
    out.push(pid);
    for (const c of children.get(pid) ?? []) walk(c);
  };
  walk(root);
  return out;
}

function pssMiB(root: number): number {
  let kb = 0;
  for (const pid of treePids(root)) {
    try {
      const m = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      kb += Number(m?.[1] ?? 0);
    } catch {
      // gone
    }
  }
  return kb / 1024;
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

async function appFirstPaint(): Promise<number> {
  const home = makeHome('bench');
  const t0 = Date.now();
  const app = await DesktopApp.launch(home);
  try {
    const at = await waitFor('first paint', () => app.eval<number | null>(firstPaintScript));
    return at - t0;
  } finally {
    await app.quit();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

async function appMemory(): Promise<number> {
  const home = makeHome('bench-mem');
  const child = spawn(appBinary, [], { env: homeEnv(home), stdio: 'ignore' });
  try {
    await sleep(idleMs);
    return pssMiB(child.pid!);
  } finally {
    child.kill();
    await new Promise((r) => child.once('exit', r));
    fs.rmSync(home, { recursive: true, force: true });
  }
}

function serveDist(): Promise<{ url: string; close: () => void }> {
  const server = http.createServer((req, res) => {
    const name = (req.url ?? '/').split('?')[0];
    let file = path.join(distDir, name);
    if (!file.startsWith(distDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      file = path.join(distDir, 'index.html');
    }
    const type = file.endsWith('.js') ? 'text/javascript' : file.endsWith('.png') ? 'image/png' : 'text/html';
    res.setHeader('content-type', type);
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${(server.address() as { port: number }).port}/`, close: () => server.close() }),
    ),
  );
}

function chromiumPath(): string {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

async function chromiumRun(url: string): Promise<{ paint: number; memory: number }> {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-bench-chromium-'));
  const port = await freePort();
  const args = [
    `--user-data-dir=${profile}`,
    `--remote-debugging-port=${port}`,
    `--app=${url}`,
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-gpu',
    '--window-size=1200,800',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const t0 = Date.now();
  const child: ChildProcess = spawn(chromiumPath(), args, { stdio: 'ignore' });
  try {
    const browser = await waitFor('chromium', () => chromium.connectOverCDP(`http://127.0.0.1:${port}`), 30000, 200);
    const page = await waitFor('the page', () => browser.contexts()[0]?.pages().find((p) => p.url().startsWith(url)));
    const at = await waitFor('first paint', () => page.evaluate(`(() => {${firstPaintScript}})()`) as Promise<number | null>);
    await sleep(idleMs);
    const memory = pssMiB(child.pid!);
    await browser.close().catch(() => undefined);
    return { paint: at - t0, memory };
  } finally {
    const tree = treePids(child.pid!);
    child.kill();
    await new Promise((r) => (child.exitCode === null ? child.once('exit', r) : r(null)));
    for (const pid of tree) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}

function zstdSize(file: string): number {
  return execFileSync('zstd', ['-19', '-c', file]).length;
}

async function main() {
  const appPaint: number[] = [];
  const appMem: number[] = [];
  const crPaint: number[] = [];
  const crMem: number[] = [];
  const site = await serveDist();
  try {
    for (let i = 0; i < runs; i++) {
      appPaint.push(await appFirstPaint());
      appMem.push(await appMemory());
      const cr = await chromiumRun(site.url);
      crPaint.push(cr.paint);
      crMem.push(cr.memory);
    }
  } finally {
    site.close();
  }
  const stripped = path.join(os.tmpdir(), `orvane-stripped-${process.pid}`);
  fs.copyFileSync(appBinary, stripped);
  execFileSync('strip', [stripped]);
  const exeMiB = fs.statSync(stripped).size / 2 ** 20;
  fs.rmSync(stripped);
  const ui = fs.readdirSync(distDir).filter((f) => !f.startsWith('.'));
  const uiMiB = ui.reduce((n, f) => n + zstdSize(path.join(distDir, f)), 0) / 2 ** 20;

  const row = (name: string, app: number, ref: number, unit: string) =>
    console.log(`${name.padEnd(34)} ${app.toFixed(1).padStart(8)} ${ref.toFixed(1).padStart(10)} ${unit.padEnd(4)} ratio ${(app / ref).toFixed(2)}`);
  console.log(`runs: ${runs}, idle wait: ${idleMs} ms (medians)`);
  console.log(`${''.padEnd(34)} ${'orvane'.padStart(8)} ${'chromium'.padStart(10)}`);
  row('start to first paint', median(appPaint), median(crPaint), 'ms');
  row('idle memory, whole tree (PSS)', median(appMem), median(crMem), 'MiB');
  console.log(`${'executable, stripped'.padEnd(34)} ${exeMiB.toFixed(2).padStart(8)} MiB, of which the compressed interface ${uiMiB.toFixed(2)} MiB`);
  console.log('aims: memory ratio <= 0.5, first-paint ratio <= 1.0, executable a few MiB');
}

await main();
