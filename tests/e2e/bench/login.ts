// Benchmark, not a test: time to a usable login, measured from the document, this build's interface beside
// an earlier one's, in sandboxed Chromium (the bench user, a fresh browser and profile every round, the two
// builds in alternating order inside it). The page's own timings: the document's arrival, the entry script's,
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
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium, type Browser } from 'playwright-core';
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
import { waitFor } from '../lib/ports.ts';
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

// Installed before the document: the moment the interface's login form is committed (a mutation observer's
// callback runs in the task of the commit).
const loginWatch = () => {
  const w = window as unknown as { __loginAt: number | null };
  w.__loginAt = null;
  new MutationObserver((_, observer) => {
    if (w.__loginAt === null && document.querySelector('form.login__form')) {
      w.__loginAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

async function startBrowser(
  user: RunAs,
  home: string,
  bus: string,
): Promise<{ browser: Browser; child: ChildProcess }> {
  const profile = path.join(home, '.config/chromium');
  const child = spawn(
    chromiumPath(),
    [
      `--user-data-dir=${profile}`,
      '--remote-debugging-port=0',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-gpu',
      '--window-size=1200,800',
      // The interface asks a public host for its web font: nothing leaves the machine, alike for both builds.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
      'about:blank',
    ],
    { env: envFor(home, bus), uid: user.uid, gid: user.gid, stdio: 'ignore' },
  );
  const portFile = path.join(profile, 'DevToolsActivePort');
  const port = await waitFor('the browser debugging port', () =>
    fs.existsSync(portFile) ? fs.readFileSync(portFile, 'utf8').split('\n')[0] : null,
  );
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  return { browser, child };
}

async function stopBrowser(browser: Browser, child: ChildProcess): Promise<void> {
  const procs = tree(child.pid!);
  await browser.close().catch(() => undefined);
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

async function load(browser: Browser, url: string): Promise<Load> {
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  try {
    // The bundler of this script names functions through a helper the page lacks.
    await context.addInitScript('window.__name = (f) => f;');
    await context.addInitScript(loginWatch);
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => (window as unknown as { __loginAt: number | null }).__loginAt !== null);
    // The chat's code is asked for once the login is idle: wait a moment past that for the reading.
    await page
      .waitForFunction(
        () => performance.getEntriesByType('resource').some((e) => /\/chat-[^/]*\.js$/.test(e.name)),
        undefined,
        { timeout: 5000 },
      )
      .catch(() => undefined);
    return await page.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0] as PerformanceNavigationTiming;
      const resources = performance.getEntriesByType('resource') as PerformanceResourceTiming[];
      const entry = resources.find((e) => /\/renderer\.js$/.test(e.name));
      const chat = resources.find((e) => /\/chat-[^/]*\.js$/.test(e.name));
      const paint = (name: string) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      return {
        document: nav.responseEnd,
        entry: entry?.responseEnd ?? NaN,
        script: nav.domContentLoadedEventEnd,
        login: (window as unknown as { __loginAt: number }).__loginAt,
        firstPaint: paint('first-paint'),
        firstContentfulPaint: paint('first-contentful-paint'),
        chatAsked: chat?.startTime ?? NaN,
      };
    });
  } finally {
    await context.close();
  }
}

const loadAverage = () =>
  os
    .loadavg()
    .map((x) => x.toFixed(2))
    .join(' ');

function figures(label: string, loads: Load[]) {
  const of = (pick: (l: Load) => number) => loads.map(pick).filter(Number.isFinite);
  const row = (text: string, xs: number[]) =>
    xs.length > 0 && console.log(`  ${text.padEnd(44)} ${spread(xs)} ms (${xs.length})`);
  console.log(`\n${label}, ms from navigation start unless said:`);
  row(
    'document received',
    of((l) => l.document),
  );
  row(
    'entry script received',
    of((l) => l.entry),
  );
  row(
    'first paint',
    of((l) => l.firstPaint),
  );
  row(
    'first contentful paint',
    of((l) => l.firstContentfulPaint),
  );
  row(
    'script done (DOMContentLoaded end)',
    of((l) => l.script),
  );
  row(
    'login of the interface committed',
    of((l) => l.login),
  );
  row(
    'script done after the document',
    of((l) => l.script - l.document),
  );
  row(
    'login usable after the document',
    of((l) => l.login - l.document),
  );
  row(
    'chat code asked for after the login',
    of((l) => l.chatAsked - l.login),
  );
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
}

async function main() {
  const user = benchUser();
  const bus = await sessionBus(user);
  const builds = [{ label: 'this build', dir: uiDir, loads: [] as Load[] }];
  if (baselineUi) builds.push({ label: 'baseline', dir: baselineUi, loads: [] });
  const sites = await Promise.all(builds.map((b) => serveDist(b.dir)));
  const loadBefore = loadAverage();
  try {
    for (let round = 0; round < runs; round++) {
      const home = freshHome(user, 'login');
      const { browser, child } = await startBrowser(user, home, bus.address);
      try {
        // A first load wakes the browser's page machinery; it is measured for neither build.
        await load(browser, sites[round % sites.length].url);
        for (let k = 0; k < builds.length; k++) {
          const at = (round + k) % builds.length;
          builds[at].loads.push(await load(browser, sites[at].url));
        }
      } finally {
        await stopBrowser(browser, child);
        removeHome(home);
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
    `\nsandboxed Chromium (user ${user.name}), ${runs} rounds, builds alternating; ${os.cpus().length} cores, ` +
      `load average ${loadBefore} before, ${loadAverage()} after`,
  );
  for (const b of builds) figures(`${b.label} (${b.dir})`, b.loads);
  if (builds.length === 2) {
    const [now, then] = builds.map((b) => b.loads);
    const per = (pick: (l: Load) => number) => now.map((l, i) => pick(l) / pick(then[i])).filter(Number.isFinite);
    console.log('\nthis build / baseline, per round:');
    ratioRow(
      'script done after the document',
      '<= 0.70',
      per((l) => l.script - l.document),
    );
    ratioRow(
      'login usable after the document',
      '<= 0.70',
      per((l) => l.login - l.document),
    );
    ratioRow(
      'first paint',
      '<= 1.00',
      per((l) => l.firstPaint),
    );
    ratioRow(
      'first contentful paint',
      '<= 1.00',
      per((l) => l.firstContentfulPaint),
    );
  }
  if (baselineApp) {
    console.log('');
    await appRounds();
  }
}

await main();
