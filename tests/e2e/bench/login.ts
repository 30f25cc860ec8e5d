// Benchmark, not a test: time to a usable login, measured from the document, this build's interface beside
// an earlier one's, in sandboxed Chromium (the bench user, a fresh browser and profile for every load, the two
// builds alternating, nothing attached to the page). The page's own timings: the document's arrival, the entry script's,
// the script done (DOMContentLoaded's end, which waits for the entry and its static imports), the login
// screen of the interface committed (its form replaces the document's own), first paint; and when the chat's
// code was first asked for, which must come after the login is usable. Then the real app through its web
// view's WebDriver service, the two builds' executables alternating: the page's timings from its navigation
// start (the document's response end there can come after the script has run, so it is no base for a
// difference). Prints figures, spreads and ratios per round beside their aims; asserts nothing.
//
//   BENCH_RUNS (15)          rounds
//   BENCH_UI_DIR             the interface to measure (build/renderer-dist)
//   BENCH_BASELINE_UI        an earlier build's interface folder; without it, this build's figures only
//   BENCH_BASELINE_APP       an executable embedding the earlier interface (a build configured with
//                            -DORVANE_RENDERER_DIST=<that folder>); without it, no real-app rounds
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { appBinary, buildDir, DesktopApp, makeHome } from '../lib/app.ts';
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
import { tree } from '../lib/procmem.ts';

const runs = Math.max(1, Number(process.env.BENCH_RUNS ?? 15));
const uiDir = path.resolve(process.env.BENCH_UI_DIR ?? path.join(buildDir, 'renderer-dist'));
const baselineUi = process.env.BENCH_BASELINE_UI ? path.resolve(process.env.BENCH_BASELINE_UI) : undefined;
const baselineApp = process.env.BENCH_BASELINE_APP;

interface Load {
  document: number; // ms from navigation start: the document's response end
  entry: number; // the entry script's response end
  script: number; // DOMContentLoaded's end
  login: number; // the interface's login form committed
  firstPaint: number;
  firstContentfulPaint: number;
  chatAsked: number; // the chat's code first asked for (NaN: not before the reading)
}

// Put at the head of the document as served, alike for both builds: the moment the interface's login form is
// committed (a mutation observer's callback runs in the task of the commit), then, once the chat's code has been
// asked for or a moment has passed, the page's timings sent back by beacon. Nothing else watches the page: a
// debugging connection makes the engine collect source positions while the script runs, which costs more than
// some of what is measured.
const PROBE = `<script>(() => {
  let login = NaN;
  const chat = () => performance.getEntriesByType('resource').find((e) => /\\/chat-[^/]*\\.js$/.test(e.name));
  const send = () => {
    const nav = performance.getEntriesByType('navigation')[0];
    const entry = performance.getEntriesByType('resource').find((e) => /\\/renderer\\.js$/.test(e.name));
    const paint = (name) => (performance.getEntriesByName(name)[0] || { startTime: NaN }).startTime;
    navigator.sendBeacon('/__bench', JSON.stringify({
      document: nav.responseEnd, entry: entry ? entry.responseEnd : NaN, script: nav.domContentLoadedEventEnd,
      login, firstPaint: paint('first-paint'), firstContentfulPaint: paint('first-contentful-paint'),
      chatAsked: chat() ? chat().startTime : NaN,
    }));
  };
  const observer = new MutationObserver(() => {
    if (!document.querySelector('form.login__form')) return;
    login = performance.now();
    observer.disconnect();
    const began = performance.now();
    const wait = () => (chat() || performance.now() - began > 1500 ? send() : setTimeout(wait, 50));
    setTimeout(wait, 50);
  });
  observer.observe(document, { childList: true, subtree: true });
})()</script>`;

/** Serves a built interface with the probe in its document; `next()` resolves with the next page's report. */
async function probedSite(dir: string): Promise<{ url: string; next: () => Promise<Load>; close: () => void }> {
  const waiting: ((load: Load) => void)[] = [];
  const site = await serveDist(dir, {
    rewriteDocument: (html) => html.replace('<head>', `<head>${PROBE}`),
    route: (req, res) => {
      if (req.url !== '/__bench') return false;
      let body = '';
      req.setEncoding('utf8').on('data', (c: string) => (body += c));
      req.on('end', () => {
        res.end();
        // A figure the page could not take comes as null.
        waiting.shift()?.(JSON.parse(body, (_, v: unknown) => v ?? NaN) as Load);
      });
      return true;
    },
  });
  return { ...site, next: () => new Promise<Load>((r) => waiting.push(r)) };
}

// One load in a browser of its own: a fresh profile, the bench user, its sandbox, nothing attached.
async function load(user: RunAs, bus: string, site: Awaited<ReturnType<typeof probedSite>>): Promise<Load> {
  const home = freshHome(user, 'login');
  const report = site.next();
  const child = spawn(
    chromiumPath(),
    [
      `--user-data-dir=${path.join(home, '.config/chromium')}`,
      `--app=${site.url}`,
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-gpu',
      '--window-size=1200,800',
      // The interface asks a public host for its web font: nothing leaves the machine, alike for both builds.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    ],
    { env: envFor(home, bus), uid: user.uid, gid: user.gid, stdio: 'ignore' },
  );
  try {
    return await Promise.race([
      report,
      new Promise<never>((_, reject) => setTimeout(() => reject(new Error('the page sent no timings')), 30000)),
    ]);
  } finally {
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
    removeHome(home);
  }
}

const loadAverage = () =>
  os
    .loadavg()
    .map((x) => x.toFixed(2))
    .join(' ');

const FIGURES: [string, (l: Load) => number][] = [
  ['document received', (l) => l.document],
  ['entry script received', (l) => l.entry],
  ['first paint', (l) => l.firstPaint],
  ['first contentful paint', (l) => l.firstContentfulPaint],
  ['script done (DOMContentLoaded end)', (l) => l.script],
  ['login of the interface committed', (l) => l.login],
  ['first paint after the document', (l) => l.firstPaint - l.document],
  ['script done after the document', (l) => l.script - l.document],
  ['login usable after the document', (l) => l.login - l.document],
  ['chat code asked for after the login', (l) => l.chatAsked - l.login],
];

function figures(label: string, loads: Load[]) {
  console.log(`\n${label}, ms from navigation start unless said:`);
  for (const [text, pick] of FIGURES) {
    const xs = loads.map(pick).filter(Number.isFinite);
    if (xs.length > 0) console.log(`  ${text.padEnd(44)} ${spread(xs)} ms (${xs.length})`);
  }
  const early = loads.filter((l) => l.chatAsked < l.login || l.chatAsked < l.script).length;
  console.log(`  chat code asked for before the login was usable: ${early} of ${loads.length} loads   (aim 0)`);
}

function ratioRow(text: string, aim: string, xs: number[]) {
  if (xs.length === 0) return;
  const s = [...xs].sort((a, b) => a - b);
  console.log(
    `${text.padEnd(54)} median ${median(xs).toFixed(2)}, range ${s[0].toFixed(2)}–${s.at(-1)!.toFixed(2)}   (aim ${aim})`,
  );
}

interface AppLoad {
  response: number; // ms from navigation start: the document's first byte
  script: number; // DOMContentLoaded's end
  firstContentfulPaint: number;
}

async function appLoad(binary: string): Promise<AppLoad> {
  const home = makeHome('login-bench');
  const app = await DesktopApp.launch(home, { binary });
  try {
    return await app.eval<AppLoad>(`
      const nav = performance.getEntriesByType('navigation')[0];
      const fcp = performance.getEntriesByName('first-contentful-paint')[0];
      return { response: nav.responseStart, script: nav.domContentLoadedEventEnd, firstContentfulPaint: fcp ? fcp.startTime : NaN };`);
  } finally {
    await app.quit();
    removeHome(home);
  }
}

async function appRounds() {
  const builds = [
    { label: 'this build', binary: appBinary, loads: [] as AppLoad[] },
    { label: 'baseline', binary: baselineApp!, loads: [] as AppLoad[] },
  ];
  for (let round = 0; round < runs; round++) {
    for (let k = 0; k < builds.length; k++) {
      const b = builds[(round + k) % builds.length];
      b.loads.push(await appLoad(b.binary));
    }
    console.log(
      `app round ${String(round + 1).padStart(2)}: ` +
        builds.map((b) => `${b.label} script ${b.loads.at(-1)!.script.toFixed(0).padStart(4)} ms`).join('   ') +
        '   (from the navigation start)',
    );
  }
  console.log(`\nthe real app under WebDriver, ${runs} rounds, builds alternating; load average ${loadAverage()}`);
  for (const b of builds) {
    console.log(`${b.label} (${b.binary}), ms from the navigation start:`);
    for (const [text, pick] of [
      ["the document's first byte", (l: AppLoad) => l.response],
      ['script done (DOMContentLoaded end)', (l: AppLoad) => l.script],
      ['first contentful paint', (l: AppLoad) => l.firstContentfulPaint],
    ] as const) {
      const xs = b.loads.map(pick).filter(Number.isFinite);
      if (xs.length > 0) console.log(`  ${text.padEnd(44)} ${spread(xs)} ms (${xs.length})`);
    }
  }
  const [now, then] = builds.map((b) => b.loads);
  ratioRow(
    'app: script done from the navigation start, per round',
    '<= 0.70',
    now.map((l, i) => l.script / then[i].script),
  );
  ratioRow(
    'app: first contentful paint, per round',
    '<= 1.00',
    now.map((l, i) => l.firstContentfulPaint / then[i].firstContentfulPaint).filter(Number.isFinite),
  );
}

async function main() {
  const user = benchUser();
  const bus = await sessionBus(user);
  const builds = [{ label: 'this build', dir: uiDir, loads: [] as Load[] }];
  if (baselineUi) builds.push({ label: 'baseline', dir: baselineUi, loads: [] });
  const sites = await Promise.all(builds.map((b) => probedSite(b.dir)));
  const loadBefore = loadAverage();
  try {
    for (let round = 0; round < runs; round++) {
      for (let k = 0; k < builds.length; k++) {
        const at = (round + k) % builds.length;
        builds[at].loads.push(await load(user, bus.address, sites[at]));
      }
      const text = builds
        .map((b) => {
          const l = b.loads.at(-1)!;
          return `${b.label} script ${(l.script - l.document).toFixed(0).padStart(4)} login ${(l.login - l.document).toFixed(0).padStart(4)} ms`;
        })
        .join('   ');
      console.log(`round ${String(round + 1).padStart(2)}: ${text}   (after the document)`);
    }
  } finally {
    for (const site of sites) site.close();
    bus.stop();
    user.cleanup();
  }

  console.log(
    `\nsandboxed Chromium (user ${user.name}, nothing attached), ${runs} rounds, builds alternating; ${os.cpus().length} cores, ` +
      `load average ${loadBefore} before, ${loadAverage()} after`,
  );
  for (const b of builds) figures(`${b.label} (${b.dir})`, b.loads);
  if (builds.length === 1) {
    console.log('\nno baseline (BENCH_BASELINE_UI): the ratios to an earlier build and their aims are not printed');
  }
  if (builds.length === 2) {
    const [now, then] = builds.map((b) => b.loads);
    const per = (pick: (l: Load) => number) => now.map((l, i) => pick(l) / pick(then[i])).filter(Number.isFinite);
    console.log('\nthis build / baseline, per round:');
    const aims: [string, string, (l: Load) => number][] = [
      ['script done after the document', '<= 0.70', (l) => l.script - l.document],
      ['login usable after the document', '<= 0.70', (l) => l.login - l.document],
      ['first paint after the document', '<= 1.00', (l) => l.firstPaint - l.document],
      ['first paint from the navigation start', '<= 1.00', (l) => l.firstPaint],
    ];
    for (const [text, aim, pick] of aims) ratioRow(text, aim, per(pick));
  }
  if (baselineApp) {
    console.log('');
    await appRounds();
  }
}

await main();
