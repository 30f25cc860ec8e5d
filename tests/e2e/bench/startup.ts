// Benchmark, not a test: cold start to first paint, idle memory of the whole
// app and the executable's size, beside Chromium showing the same interface
// in the same run. Prints figures and ratios; asserts nothing.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { appBinary, buildDir, homeEnv, makeHome } from '../lib/app.ts';

const runs = Number(process.env.BENCH_RUNS ?? 3);
const idleMs = Number(process.env.BENCH_IDLE_MS ?? 4000);
const distDir = path.join(buildDir, 'renderer-dist');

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

// First paint as a person sees it: the moment the window shows the interface
// (many distinct colours instead of an empty background), read off the X server.
function watchFirstPaint(pid: number): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = spawn(path.join(buildDir, 'first-paint-probe'), [String(pid)], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    probe.stdout.setEncoding('utf8').on('data', (c: string) => (out += c));
    probe.once('close', (code) =>
      code === 0 ? resolve(Number(out.trim())) : reject(new Error('no first paint seen')),
    );
  });
}

async function stopTree(child: ChildProcess): Promise<void> {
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
}

async function measure(
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
): Promise<{ paint: number; memory: number }> {
  const t0 = Date.now();
  const child = spawn(command, args, { env, stdio: 'ignore' });
  try {
    const paintedAt = await watchFirstPaint(child.pid!);
    await sleep(idleMs);
    return { paint: paintedAt - t0, memory: pssMiB(child.pid!) };
  } finally {
    await stopTree(child);
  }
}

async function appRun(): Promise<{ paint: number; memory: number }> {
  const home = makeHome('bench');
  try {
    return await measure(appBinary, [], homeEnv(home));
  } finally {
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
  const args = [
    `--user-data-dir=${profile}`,
    `--app=${url}`,
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-gpu',
    '--window-size=1200,800',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  try {
    return await measure(chromiumPath(), args, process.env);
  } finally {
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
      const app = await appRun();
      appPaint.push(app.paint);
      appMem.push(app.memory);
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
    console.log(
      `${name.padEnd(34)} ${app.toFixed(1).padStart(8)} ${ref.toFixed(1).padStart(10)} ${unit.padEnd(4)} ratio ${(app / ref).toFixed(2)}`,
    );
  console.log(`runs: ${runs}, idle wait: ${idleMs} ms (medians)`);
  console.log(`${''.padEnd(34)} ${'orvane'.padStart(8)} ${'chromium'.padStart(10)}`);
  row('start to first paint', median(appPaint), median(crPaint), 'ms');
  row('idle memory, whole tree (PSS)', median(appMem), median(crMem), 'MiB');
  console.log(
    `${'executable, stripped'.padEnd(34)} ${exeMiB.toFixed(2).padStart(8)} MiB, of which the compressed interface ${uiMiB.toFixed(2)} MiB`,
  );
  console.log('aims: memory ratio <= 0.5, first-paint ratio <= 1.0, executable a few MiB');
}

await main();
