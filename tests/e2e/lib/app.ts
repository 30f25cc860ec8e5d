import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freePort, waitFor } from './ports.ts';
import { closeWindow, windowsOfPid } from './x11.ts';

export const repoRoot = path.resolve(import.meta.dirname, '../../..');
// On a Windows runner the same suites drive build-win\orvane.exe through Microsoft Edge WebDriver.
export const onWindows = process.platform === 'win32';
export const buildDir = process.env.ORVANE_BUILD_DIR ?? path.join(repoRoot, onWindows ? 'build-win' : 'build');
export const appBinary = path.join(buildDir, onWindows ? 'orvane.exe' : 'orvane');
export const callBinary = path.join(buildDir, 'orvane-call');

// A private home with its own XDG folders, as a fresh user account would have.
export function makeHome(label: string): string {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `orvane-${label}-`));
  for (const dir of ['.local/share', '.cache', '.config']) fs.mkdirSync(path.join(home, dir), { recursive: true });
  return home;
}

export function homeEnv(home: string): NodeJS.ProcessEnv {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
  };
}

// The real app driven through the web view's own WebDriver service.
export class DesktopApp {
  private constructor(
    private readonly driver: ChildProcess,
    private readonly base: string,
    readonly sessionId: string,
    readonly pid: number,
    private readonly output: string[],
    // Windows: the app, which the driver attached to rather than started.
    private readonly appProcess?: ChildProcess,
  ) {}

  // What the app and its page wrote (the page's console in driven runs).
  consoleText(): string {
    return this.output.join('');
  }

  static async launch(
    home: string,
    options: { binary?: string; env?: Record<string, string> } = {},
  ): Promise<DesktopApp> {
    const binary = options.binary ?? appBinary;
    if (onWindows) return DesktopApp.launchOnWindows(home, binary, options.env ?? {});
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...homeEnv(home), ...options.env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const output: string[] = [];
    for (const stream of [driver.stdout, driver.stderr]) {
      stream?.setEncoding('utf8').on('data', (chunk: string) => output.push(chunk));
    }
    const base = `http://127.0.0.1:${port}`;
    await waitFor('the WebDriver service', async () => (await fetch(`${base}/status`)).ok);
    const created = await request(base, 'POST', '/session', {
      // Element look-ups wait for what a click has just asked the interface to show.
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] }, timeouts: { implicit: 5000 } } },
    });
    const sessionId = (created as { sessionId: string }).sessionId;
    const pid = await waitFor('the app process', () => childPid(driver.pid!, 'orvane'));
    const app = new DesktopApp(driver, base, sessionId, pid, output);
    await app.waitForInterface();
    return app;
  }

  // The app starts itself with the web view's debugging port open (WebView2 reads
  // its extra browser arguments and profile folder from the environment), and
  // msedgedriver attaches to that port: the driver makes no profile of its own,
  // so the app runs with its own web view settings, scheme and bridge. The
  // driver must match the installed runtime's major version.
  private static async launchOnWindows(home: string, binary: string, env: Record<string, string>): Promise<DesktopApp> {
    const debugPort = await freePort();
    const output: string[] = [];
    const app = spawn(binary, [], {
      env: {
        ...process.env,
        ...env,
        WEBVIEW2_USER_DATA_FOLDER: path.join(home, 'webview2-profile'),
        WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: `--remote-debugging-port=${debugPort}`,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    for (const stream of [app.stdout, app.stderr]) {
      stream?.setEncoding('utf8').on('data', (chunk: string) => output.push(chunk));
    }
    const debuggerAddress = `127.0.0.1:${debugPort}`;
    const runtime = await waitFor('the web view to open its debugging port', async () => {
      const res = await fetch(`http://${debuggerAddress}/json/version`);
      return res.ok ? ((await res.json()) as { Browser: string }).Browser : undefined;
    });
    const edgeDriver = process.env.ORVANE_EDGEDRIVER ?? 'msedgedriver';
    const driverVersion = execFileSync(edgeDriver, ['--version'], { encoding: 'utf8' });
    const major = (text: string) => /(\d+)\.\d+\.\d+\.\d+/.exec(text)?.[1];
    if (major(runtime) !== major(driverVersion)) {
      app.kill();
      throw new Error(
        `msedgedriver (${driverVersion.trim()}) does not match the WebView2 runtime (${runtime}): ` +
          "install the driver of the runtime's version and name it in ORVANE_EDGEDRIVER",
      );
    }
    const port = await freePort();
    const driver = spawn(edgeDriver, [`--port=${port}`], { stdio: ['ignore', 'pipe', 'pipe'] });
    for (const stream of [driver.stdout, driver.stderr]) {
      stream?.setEncoding('utf8').on('data', (chunk: string) => output.push(chunk));
    }
    const base = `http://127.0.0.1:${port}`;
    await waitFor('the WebDriver service', async () => (await fetch(`${base}/status`)).ok);
    const created = await request(base, 'POST', '/session', {
      capabilities: {
        alwaysMatch: { browserName: 'webview2', 'ms:edgeOptions': { debuggerAddress }, timeouts: { implicit: 5000 } },
      },
    });
    const sessionId = (created as { sessionId: string }).sessionId;
    const desktop = new DesktopApp(driver, base, sessionId, app.pid!, output, app);
    await desktop.waitForInterface();
    return desktop;
  }

  async command<T = unknown>(method: string, route: string, body?: unknown): Promise<T> {
    return (await request(this.base, method, `/session/${this.sessionId}${route}`, body)) as T;
  }

  async eval<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.command<T>('POST', '/execute/sync', { script, args });
  }

  // `body` runs in the page with `done` as its last argument.
  async evalAsync<T = unknown>(body: string, ...args: unknown[]): Promise<T> {
    return this.command<T>('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1]; ${body}`,
      args,
    });
  }

  // Calls a host command from the page; resolves to {value} or {error}.
  async invoke(command: string, args: Record<string, unknown> = {}): Promise<{ value?: unknown; error?: unknown }> {
    return this.evalAsync(
      `window.__ORVANE__.invoke(arguments[0], arguments[1]).then((value) => done({ value }), (error) => done({ error }));`,
      command,
      args,
    );
  }

  async shell(operation: string, args: Record<string, unknown> = {}): Promise<{ value?: unknown; error?: unknown }> {
    return this.evalAsync(
      `window.__ORVANE__.shell(arguments[0], arguments[1]).then((value) => done({ value }), (error) => done({ error }));`,
      operation,
      args,
    );
  }

  // Clicks the first button whose text contains `text`.
  async clickButton(text: string): Promise<void> {
    await this.eval(
      `const b = [...document.querySelectorAll('button')].find((e) => e.textContent.includes(arguments[0]));
       if (!b) throw new Error('no button ' + arguments[0]);
       document.querySelectorAll('[data-e2e-target]').forEach((e) => e.removeAttribute('data-e2e-target'));
       b.setAttribute('data-e2e-target', '');`,
      text,
    );
    await this.click('[data-e2e-target]');
  }

  // Writes local storage and reloads, then waits for the new page (never the old one).
  async reloadWith(storage: Record<string, string> = {}): Promise<void> {
    await this.eval(
      `for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);
       window.__e2eOld = true; location.reload();`,
      storage,
    );
    await waitFor('the reloaded page', () =>
      this.eval<boolean>(`return !window.__e2eOld && document.readyState === 'complete'`),
    );
    await this.waitForInterface();
  }

  // Signs in on the login screen and waits for the main layout.
  async signIn(email: string, password: string): Promise<void> {
    // The interface's own login screen: the document's, drawn before the script runs, has no form.
    await waitFor('the login screen', () => this.eval<boolean>(`return !!document.querySelector('form #login-email')`));
    await this.type('#login-email', email);
    await this.type('#login-password', password);
    await this.click('button[type=submit]');
    await this.waitForMainLayout();
  }

  async waitForMainLayout(): Promise<void> {
    await waitFor('the main layout', () =>
      this.eval<boolean>(`return !!document.querySelector('nav[aria-label="주 메뉴"]')`),
    );
  }

  async bodyText(): Promise<string> {
    return this.eval<string>('return document.body.innerText');
  }

  // A click through the web view's input path, as a user's would be.
  async click(selector: string): Promise<void> {
    const found = await this.command<Record<string, string>>('POST', '/element', {
      using: 'css selector',
      value: selector,
    });
    await this.command('POST', `/element/${Object.values(found)[0]}/click`, {});
  }

  // Types into an element through the web view's keyboard path.
  async type(selector: string, text: string): Promise<void> {
    const found = await this.command<Record<string, string>>('POST', '/element', {
      using: 'css selector',
      value: selector,
    });
    await this.command('POST', `/element/${Object.values(found)[0]}/value`, { text });
  }

  async navigate(url: string): Promise<void> {
    await this.command('POST', '/url', { url });
  }

  async url(): Promise<string> {
    return this.command<string>('GET', '/url');
  }

  async waitForInterface(): Promise<void> {
    await waitFor('the interface', () =>
      this.eval<boolean>(
        'return document.readyState === "complete" && !!document.querySelector("#root > :not([data-boot-document])")',
      ),
    );
  }

  exited(): boolean {
    return !isRunning(this.pid);
  }

  // The web view's helper processes (web content, network) that the app started.
  helperPids(): number[] {
    return ['WebKitWebProces', 'WebKitNetworkPr'].flatMap((name) => childrenNamed(this.pid, name));
  }

  // Closes the window through the window manager, as the title bar's button
  // does, and resolves with the milliseconds until the process has ended.
  async closeWindow(limitMs = 15000): Promise<number> {
    const [id] = await waitFor('the window', () => windowsOfPid(this.pid).slice(0, 1));
    const start = performance.now();
    closeWindow(id);
    await waitFor('the app to end after its window closed', () => this.exited(), limitMs, 10);
    return performance.now() - start;
  }

  // Ends the WebDriver service; the app goes with its session.
  async quit(): Promise<void> {
    if (!this.exited()) {
      await request(this.base, 'DELETE', `/session/${this.sessionId}`).catch(() => undefined);
    }
    this.driver.kill();
    // An attached session leaves the app running: it is ended here.
    this.appProcess?.kill();
    await waitFor('the app to end', () => this.exited(), 10000).catch(() => {
      process.kill(this.pid, 'SIGKILL');
    });
  }
}

// Neither gone nor a zombie that its parent has not reaped yet.
export function isRunning(pid: number): boolean {
  if (onWindows) {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  }
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return !stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return false;
  }
}

async function request(base: string, method: string, route: string, body?: unknown): Promise<unknown> {
  const res = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = (await res.json()) as { value: unknown };
  if (!res.ok) throw new Error(`WebDriver ${method} ${route}: ${JSON.stringify(json.value)}`);
  return json.value;
}

function childPid(parent: number, name: string): number | undefined {
  return childrenNamed(parent, name)[0];
}

// Processes anywhere below `root` by their (kernel-shortened) command name:
// the sandboxed page process runs under the sandbox's own processes.
export function descendantsNamed(root: number, name: string): number[] {
  const found: number[] = [];
  const walk = (pid: number) => {
    for (const child of childrenNamed(pid, null)) {
      if (processName(child) === name) found.push(child);
      walk(child);
    }
  };
  walk(root);
  return found;
}

function processName(pid: number): string | undefined {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
  } catch {
    return undefined;
  }
}

// Child processes by their (kernel-shortened) command name; every child with `null`.
export function childrenNamed(parent: number, name: string | null): number[] {
  const found: number[] = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const comm = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      if (ppid === parent && (name === null || comm === name)) found.push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  return found;
}
