import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '../../..');

function findChromium(): string {
  const fromEnv = process.env.CHROMIUM_PATH;
  if (fromEnv) return fromEnv;
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('chromium not found: set CHROMIUM_PATH or put chromium on PATH');
}

/** The built interface: ORVANE_RENDERER_DIST when given, else a fresh build in a temporary folder. */
function interfaceDir(): { dir: string; cleanup: () => void } {
  const given = process.env.ORVANE_RENDERER_DIST;
  if (given) return { dir: path.resolve(given), cleanup: () => {} };
  const dir = mkdtempSync(path.join(tmpdir(), 'orvane-ui-'));
  execFileSync('npm', ['run', '--silent', 'build', '-w', 'renderer'], {
    cwd: repoRoot,
    env: { ...process.env, ORVANE_OUT_DIR: dir },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return { dir, cleanup: () => rmSync(dir, { recursive: true, force: true }) };
}

/** A loopback port that nothing listens on. */
export async function closedPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return port;
}

export interface Harness {
  service: DevService;
  browser: Browser;
  /** A fresh page whose local storage holds `storage` before the interface starts. */
  open(storage?: Record<string, string>, options?: OpenOptions): Promise<Page>;
  close(): Promise<void>;
}

export interface OpenOptions {
  colorScheme?: 'light' | 'dark';
  /** Script text run in every document before the interface, from the first load on. */
  initScript?: string;
  /** Runs on the page before it loads (routes, init scripts); open() then returns once the document is committed. */
  beforeLoad?: (page: Page) => Promise<void>;
}

export interface HarnessOptions {
  /** Extra Chromium switches, such as the fake media devices. */
  browserArgs?: string[];
  /** Pause between the scripted agent's steps (the service's default when absent). */
  agentDelayMs?: number;
  /** A browser window on the display instead of a headless one (what an input method needs). */
  headed?: boolean;
  /** Extra environment of the browser, such as an input method's address. */
  env?: Record<string, string>;
}

export async function startHarness(options: HarnessOptions = {}): Promise<Harness> {
  const ui = interfaceDir();
  const service = await startDevService({
    port: 0,
    staticDir: ui.dir,
    testHooks: true,
    ...(options.agentDelayMs !== undefined ? { agentDelayMs: options.agentDelayMs } : {}),
  });
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: !options.headed,
    ...(options.env ? { env: { ...process.env, ...options.env } } : {}),
    args: [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(options.browserArgs ?? []),
    ],
  });
  const contexts: BrowserContext[] = [];

  return {
    service,
    browser,
    async open(storage = { apiUrl: service.apiUrl }, options = {}) {
      const context = await browser.newContext({ colorScheme: options.colorScheme ?? 'light', locale: 'ko-KR' });
      contexts.push(context);
      // Tests talk to loopback only; the web font CDN and anything else are refused.
      await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
      // Seed storage once per tab, so reloads see what the interface itself wrote.
      await context.addInitScript((seed: Record<string, string>) => {
        if (sessionStorage.getItem('__seeded')) return;
        sessionStorage.setItem('__seeded', '1');
        for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
      }, storage);
      if (options.initScript) await context.addInitScript(options.initScript);
      const page = await context.newPage();
      if (options.beforeLoad) await options.beforeLoad(page);
      await page.goto(`${service.url}/`, options.beforeLoad ? { waitUntil: 'commit' } : {});
      return page;
    },
    async close() {
      for (const context of contexts) await context.close().catch(() => {});
      await browser.close();
      await service.close();
      ui.cleanup();
    },
  };
}

/**
 * Waits until a page started with a stored sign-in has renewed its token. The
 * service retires the old token at once: a reload or a send in the middle of the
 * renewal would go out with a token it no longer knows.
 */
export async function tokenRenewed(page: Page, stored: string): Promise<void> {
  await page.waitForFunction((old) => localStorage.getItem('authToken') !== old, stored);
}

/** Signs in on the login screen, as a user would. */
export async function signIn(page: Page, email: string, password: string): Promise<void> {
  await page.getByLabel('이메일').fill(email);
  await page.getByLabel('비밀번호', { exact: true }).fill(password);
  await page.getByRole('button', { name: '로그인', exact: true }).click();
}

export async function localStorageOf(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => {
    const out: Record<string, string> = {};
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i)!;
      out[key] = localStorage.getItem(key)!;
    }
    return out;
  });
}

export async function backgroundOf(page: Page, selector: string): Promise<string> {
  return page
    .locator(selector)
    .first()
    .evaluate((el) => getComputedStyle(el).backgroundColor);
}
