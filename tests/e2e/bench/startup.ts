// Benchmark, not a test: cold start to the login screen and idle memory of the
// whole process tree, the app beside Chromium showing the same built
// interface, measured alike: the same unprivileged user (a throwaway one when
// run as root) so both run with their sandboxes as a user's would, a fresh
// HOME for every run of either, the same display and session bus, runs
// interleaved. Prints figures, spreads and ratios; asserts nothing.
//
//   BENCH_RUNS (11)        rounds; each starts both, in alternating order
//   BENCH_IDLE_MS (10000)  idle time on the login screen before memory is read
//   BENCH_APP_<NAME>       passed to the app only, as NAME (to try a switch)
//   BENCH_BASELINE         a build folder of an earlier version (its orvane,
//                          renderer-dist): each round also starts it and
//                          Chromium on its files, for the absolute gain of both
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { appBinary, buildDir } from '../lib/app.ts';
import {
  benchUser,
  chromiumPath,
  envFor,
  freshHome,
  median,
  removeHome,
  serveDist,
  sessionBus,
  spread,
  type RunAs,
} from '../lib/bench_user.ts';
import { otherEngineProcesses, tree, treeMemory } from '../lib/procmem.ts';

const runs = Math.max(1, Number(process.env.BENCH_RUNS ?? 11));
const idleMs = Number(process.env.BENCH_IDLE_MS ?? 10000);
const distDir = path.join(buildDir, 'renderer-dist');
const probe = path.join(buildDir, 'first-paint-probe');
const baselineDir = process.env.BENCH_BASELINE;

const appOnlyEnv = Object.fromEntries(
  Object.entries(process.env)
    .filter(([k]) => k.startsWith('BENCH_APP_'))
    .map(([k, v]) => [k.slice('BENCH_APP_'.length), v]),
);

// ---- process trees and their memory: lib/procmem.ts ----

async function stopTree(child: ChildProcess): Promise<void> {
  const procs = tree(child.pid!);
  child.kill();
  await new Promise((r) => (child.exitCode === null ? child.once('exit', r) : r(null)));
  for (const p of procs) {
    try {
      process.kill(p.pid, 'SIGKILL');
    } catch {
      // already gone
    }
  }
}

// ---- one start ----

interface Run {
  login: number; // ms from spawn to the login screen on screen
  marks: Map<string, number>; // the app's own milestones, ms from spawn
  memory: Map<string, number>; // PSS by process kind
  uss: number;
}

const othersSeen = new Map<string, number>();
function noteOtherEngines(ours: number[]) {
  const others = otherEngineProcesses(ours);
  for (const p of others) othersSeen.set(p.name, (othersSeen.get(p.name) ?? 0) + 1);
  readings.total += 1;
  if (others.length > 0) readings.withOthers += 1;
}
const readings = { total: 0, withOthers: 0 };

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

function watchLogin(pid: number): Promise<number> {
  return new Promise((resolve, reject) => {
    const watcher = spawn(probe, [String(pid)], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    watcher.stdout.setEncoding('utf8').on('data', (c: string) => (out += c));
    watcher.once('close', (code) =>
      code === 0 ? resolve(Number(out.trim())) : reject(new Error('the login screen never showed')),
    );
  });
}

interface Started {
  child: ChildProcess;
  login: Promise<number>;
  marks: Map<string, number>;
}

function launch(command: string, args: string[], user: RunAs, env: NodeJS.ProcessEnv): Started {
  const t0 = Date.now();
  const child = spawn(command, args, { env, uid: user.uid, gid: user.gid, stdio: ['ignore', 'ignore', 'pipe'] });
  const marks = new Map<string, number>();
  let err = '';
  child.stderr!.setEncoding('utf8').on('data', (chunk: string) => {
    err += chunk;
    for (const m of err.matchAll(/^orvane-startup (\S+) ([\d.]+)$/gm)) marks.set(m[1], Number(m[2]) - t0);
  });
  return { child, marks, login: watchLogin(child.pid!).then((at) => at - t0) };
}

// ---- figures ----

const total = (m: Map<string, number>) => [...m.values()].reduce((a, b) => a + b, 0);

function memoryTable(label: string, runsOf: Run[]) {
  const kinds = [...new Set(runsOf.flatMap((r) => [...r.memory.keys()]))];
  console.log(`${label}: PSS after ${idleMs / 1000} s on the login screen (median MiB per process kind)`);
  for (const kind of kinds) {
    const values = runsOf.map((r) => r.memory.get(kind) ?? 0);
    console.log(`  ${kind.padEnd(40)} ${median(values).toFixed(1).padStart(7)}`);
  }
}

function breakdown(label: string, runsOf: Run[]) {
  console.log(`\n${label} start-up, median ms from process start (step in brackets), spread of the script's end:`);
  let previous = 0;
  for (const [mark, text] of [
    ['main', 'main() (libraries loaded)'],
    ['web-view', 'web view created'],
    ['load-requested', 'first load requested (page process launched)'],
    ['web-process', 'web process running, load started'],
    ['document', 'document received'],
    ['script', 'script run (DOMContentLoaded end)'],
    ['login', 'login screen painted'],
  ] as const) {
    const values = runsOf.map((r) => (mark === 'login' ? r.login : (r.marks.get(mark) ?? NaN))).filter(Number.isFinite);
    if (values.length === 0) continue;
    const at = median(values);
    console.log(`  ${text.padEnd(46)} ${at.toFixed(0).padStart(6)}  (+${(at - previous).toFixed(0)})`);
    previous = at;
  }
  // The script's end from the first load request, a mark of the host's own. From the document it means
  // nothing here: the private scheme hands the document over whole, so its timings end with the script's
  // (bench/login.ts measures from the navigation's start instead).
  for (const [from, text] of [['load-requested', 'the first load request']] as const) {
    const after = runsOf
      .map((r) => (r.marks.get('script') ?? NaN) - (r.marks.get(from) ?? NaN))
      .filter(Number.isFinite);
    if (after.length > 0) console.log(`  script done after ${text}: ${spread(after)} ms`);
  }
}

// What a signed-out start fetches: the document, the scripts it names (the entry and what it preloads) and its
// stylesheets; the screens past the login are left to their first use.
function loginFiles(dir: string) {
  const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const named = [...html.matchAll(/(?:src|href)="\/?([^"/]+\.(js|css))"/g)];
  const size = (names: string[]) => {
    const bytes = names.map((n) => fs.readFileSync(path.join(dir, n)));
    return {
      raw: bytes.reduce((a, b) => a + b.length, 0),
      gzip: bytes.reduce((a, b) => a + zlib.gzipSync(b, { level: 9 }).length, 0),
    };
  };
  return {
    scripts: size(named.filter((m) => m[2] === 'js').map((m) => m[1])),
    styles: size(named.filter((m) => m[2] === 'css').map((m) => m[1])),
    document: size(['index.html']),
  };
}
const kib = (bytes: number) => `${(bytes / 1024).toFixed(1)} KiB`;

interface Engine {
  label: string;
  runs: Run[];
  /** Starts one run; `home` is fresh and owned by the bench user. */
  launch(home: string): Started;
}

function engines(user: RunAs, bus: string, site: string, binary: string, suffix: string): Engine[] {
  return [
    {
      label: `orvane${suffix}`,
      runs: [],
      launch: (home) => launch(binary, [], user, { ...envFor(home, bus), ...appOnlyEnv, ORVANE_STARTUP_TRACE: '1' }),
    },
    {
      label: `chromium${suffix}`,
      runs: [],
      launch: (home) =>
        launch(
          chromiumPath(),
          [
            `--user-data-dir=${path.join(home, '.config/chromium')}`,
            `--app=${site}`,
            '--no-first-run',
            '--no-default-browser-check',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--disable-gpu',
            '--window-size=1200,800',
          ],
          user,
          envFor(home, bus),
        ),
    },
  ];
}

async function once(engine: Engine, user: RunAs): Promise<Run> {
  const home = freshHome(user, engine.label);
  const started = engine.launch(home);
  try {
    const login = await started.login;
    await sleep(idleMs);
    noteOtherEngines([started.child.pid!]);
    const memory = treeMemory(started.child.pid!);
    return { login, marks: started.marks, memory: memory.pss, uss: memory.uss };
  } finally {
    await stopTree(started.child);
    removeHome(home);
  }
}

// Both trees on the login screen at the same moment: pages they share (system libraries, fonts) are split
// between them alike, whatever else the machine runs.
async function together(pair: Engine[], user: RunAs): Promise<Map<string, { pss: number; uss: number }>> {
  const homes = pair.map((e) => freshHome(user, e.label));
  const started = pair.map((e, i) => e.launch(homes[i]));
  try {
    await Promise.all(started.map((s) => s.login));
    await sleep(idleMs);
    noteOtherEngines(started.map((x) => x.child.pid!));
    const out = new Map<string, { pss: number; uss: number }>();
    pair.forEach((e, i) => {
      const m = treeMemory(started[i].child.pid!);
      out.set(e.label, { pss: total(m.pss), uss: m.uss });
    });
    return out;
  } finally {
    for (const s of started) await stopTree(s.child);
    for (const home of homes) removeHome(home);
  }
}

async function main() {
  const user = benchUser();
  const bus = await sessionBus(user);
  const site = await serveDist(distDir);
  const baselineSite = baselineDir ? await serveDist(path.join(baselineDir, 'renderer-dist')) : undefined;
  // The built files must be readable by the bench user.
  fs.accessSync(appBinary, fs.constants.R_OK);
  const current = engines(user, bus.address, site.url, appBinary, '');
  const baseline =
    baselineDir && baselineSite
      ? engines(user, bus.address, baselineSite.url, path.join(baselineDir, 'orvane'), ' (baseline)')
      : [];
  const all = [...current, ...baseline];
  const both: Map<string, { pss: number; uss: number }>[] = [];
  try {
    for (let i = 0; i < runs; i++) {
      // Every engine starts first in some round.
      const order = all.map((_, k) => all[(i + k) % all.length]);
      for (const engine of order) engine.runs.push(await once(engine, user));
      both.push(await together(current, user));
      const line = all.map((e) => `${e.label} ${e.runs.at(-1)!.login.toFixed(0).padStart(5)} ms`).join('  ');
      const ratio = current[0].runs.at(-1)!.login / current[1].runs.at(-1)!.login;
      console.log(`round ${String(i + 1).padStart(2)}: ${line}  ratio ${ratio.toFixed(2)}`);
    }
  } finally {
    site.close();
    baselineSite?.close();
    bus.stop();
    user.cleanup();
  }

  const [appEngine, crEngine] = current;
  const app = appEngine.runs;
  const chromium = crEngine.runs;
  const appLogin = app.map((r) => r.login);
  const crLogin = chromium.map((r) => r.login);
  const ratios = app.map((r, i) => r.login / chromium[i].login);
  console.log(`\nuser ${user.name} (unprivileged, both engines with their own sandboxing), ${runs} rounds interleaved`);
  console.log(`start to login screen, orvane:   ${spread(appLogin)} ms`);
  console.log(`start to login screen, chromium: ${spread(crLogin)} ms`);
  console.log(
    `ratio per round: median ${median(ratios).toFixed(2)}, range ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)}   (aim <= 1.00)`,
  );
  for (const [k, engine] of baseline.entries()) {
    const gains = engine.runs.map((r, i) => r.login - current[k].runs[i].login);
    console.log(
      `gain over the baseline, ${current[k].label}: ${spread(gains)} ms (baseline ${median(engine.runs.map((r) => r.login)).toFixed(0)} ms)`,
    );
  }

  for (const engine of [appEngine, ...baseline.filter((e) => e.label.startsWith('orvane'))]) {
    breakdown(engine.label, engine.runs);
  }
  for (const [label, dir] of [
    ['this build', distDir],
    ...(baselineDir ? [['baseline', path.join(baselineDir, 'renderer-dist')]] : []),
  ]) {
    const login = loginFiles(dir);
    console.log(
      `files the login loads (${label}): scripts ${kib(login.scripts.raw)} (gzip ${kib(login.scripts.gzip)}, aim <= 150 KiB), ` +
        `stylesheets ${kib(login.styles.raw)} (gzip ${kib(login.styles.gzip)}), document ${kib(login.document.raw)}`,
    );
  }

  console.log('');
  memoryTable('orvane', app);
  memoryTable('chromium', chromium);
  const quiet = readings.withOthers === 0;
  console.log(
    quiet
      ? `other web-engine processes: none at any of the ${readings.total} memory readings (a quiet machine)`
      : `other web-engine processes at ${readings.withOthers} of ${readings.total} memory readings: ` +
          [...othersSeen].map(([name, n]) => `${name} (${n})`).join(', ') +
          "\n  they share the libraries both trees map, so the memory ratios below are withheld; USS stays the app's own cost",
  );
  const ratioText = (ratio: number) =>
    quiet ? `ratio ${ratio.toFixed(2)}   (aim <= 0.50)` : 'ratio withheld (not a quiet machine)';
  const appMem = median(app.map((r) => total(r.memory)));
  const crMem = median(chromium.map((r) => total(r.memory)));
  console.log(
    `whole tree, PSS: orvane ${appMem.toFixed(1)} MiB, chromium ${crMem.toFixed(1)} MiB, ${ratioText(appMem / crMem)}`,
  );
  const appUss = median(app.map((r) => r.uss));
  const crUss = median(chromium.map((r) => r.uss));
  console.log(
    `whole tree, USS: orvane ${appUss.toFixed(1)} MiB, chromium ${crUss.toFixed(1)} MiB, ${ratioText(appUss / crUss)}`,
  );
  for (const [k, engine] of baseline.entries()) {
    const pss = (r: Run[]) => median(r.map((x) => total(x.memory))).toFixed(1);
    const uss = (r: Run[]) => median(r.map((x) => x.uss)).toFixed(1);
    console.log(
      `${current[k].label} against the baseline: PSS ${pss(current[k].runs)} / ${pss(engine.runs)} MiB, ` +
        `USS ${uss(current[k].runs)} / ${uss(engine.runs)} MiB`,
    );
  }
  const pssBoth = (label: string) => both.map((m) => m.get(label)!.pss);
  const ussBoth = (label: string) => both.map((m) => m.get(label)!.uss);
  const pairRatio = (xs: number[], ys: number[]) => median(xs.map((x, i) => x / ys[i]));
  console.log(
    `both alive at once, PSS: orvane ${median(pssBoth(appEngine.label)).toFixed(1)} MiB, chromium ${median(pssBoth(crEngine.label)).toFixed(1)} MiB, ` +
      `per round ${ratioText(pairRatio(pssBoth(appEngine.label), pssBoth(crEngine.label)))}; ` +
      `USS ${median(ussBoth(appEngine.label)).toFixed(1)} / ${median(ussBoth(crEngine.label)).toFixed(1)} MiB`,
  );
  console.log(
    'what the app costs: USS (its own cost), the pages only its own processes hold (freed when it quits; a floor, as pages\n' +
      'shared between its own processes are left out). PSS also charges a share of every library page to whoever\n' +
      'else maps it, so it moves with the rest of the machine; side by side, both trees take the same shares.',
  );

  const stripped = path.join(os.tmpdir(), `orvane-stripped-${process.pid}`);
  fs.copyFileSync(appBinary, stripped);
  execFileSync('strip', [stripped]);
  const exeMiB = fs.statSync(stripped).size / 2 ** 20;
  fs.rmSync(stripped);
  console.log(`executable, stripped: ${exeMiB.toFixed(2)} MiB`);
}

await main();
