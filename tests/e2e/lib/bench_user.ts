// What the start-up benchmarks share: the unprivileged user both engines run as (so each keeps its own
// sandbox, as a user's would), fresh homes, a session bus of that user's, the built interface served over
// loopback, and the figures' spreads.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

export interface RunAs {
  uid: number;
  gid: number;
  name: string;
  cleanup: () => void;
}

/** This user, or a throwaway system user when run as root. */
export function benchUser(): RunAs {
  const uid = process.getuid?.() ?? 0;
  if (uid !== 0) {
    return { uid, gid: process.getgid?.() ?? uid, name: os.userInfo().username, cleanup: () => undefined };
  }
  const name = `orvbench${process.pid % 100000}`;
  execFileSync('useradd', ['--system', '--no-create-home', '--shell', '/usr/sbin/nologin', name]);
  const id = (flag: string) => Number(execFileSync('id', [flag, name], { encoding: 'utf8' }).trim());
  return {
    uid: id('-u'),
    gid: id('-g'),
    name,
    cleanup: () => execFileSync('userdel', [name], { stdio: 'ignore' }),
  };
}

export function freshHome(user: RunAs, label: string): string {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), `orvane-bench-${label}-`));
  for (const dir of ['.local/share', '.cache', '.config']) fs.mkdirSync(path.join(home, dir), { recursive: true });
  execFileSync('chown', ['-R', `${user.uid}:${user.gid}`, home]);
  return home;
}

export function removeHome(home: string): void {
  fs.rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

/** A session bus of the bench user's own, shared by every engine it starts. */
export async function sessionBus(user: RunAs): Promise<{ address: string; stop: () => void }> {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    uid: user.uid,
    gid: user.gid,
    env: { PATH: process.env.PATH, HOME: os.tmpdir() },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise<string>((resolve, reject) => {
    let out = '';
    daemon.stdout!.setEncoding('utf8').on('data', (c: string) => {
      out += c;
      if (out.includes('\n')) resolve(out.trim());
    });
    daemon.once('exit', () => reject(new Error('the session bus did not start')));
  });
  return { address, stop: () => daemon.kill() };
}

export function envFor(home: string, bus: string): NodeJS.ProcessEnv {
  return {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    LANG: process.env.LANG ?? 'C.UTF-8',
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_RUNTIME_DIR: home,
    DBUS_SESSION_BUS_ADDRESS: bus,
  };
}

const SERVED_TYPES: Record<string, string> = { '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };

export interface ServeOptions {
  /** Rewrites the document as served (the same change for every build measured). */
  rewriteDocument?: (html: string) => string;
  /** Answers a request of the bench's own; true when it did. */
  route?: (req: http.IncomingMessage, res: http.ServerResponse) => boolean;
}

/** A built interface over loopback, any unknown path answered with the document (as the app's scheme does). */
export function serveDist(distDir: string, options: ServeOptions = {}): Promise<{ url: string; close: () => void }> {
  const server = http.createServer((req, res) => {
    if (options.route?.(req, res)) return;
    const name = (req.url ?? '/').split('?')[0];
    let file = path.join(distDir, name);
    if (!file.startsWith(distDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      file = path.join(distDir, 'index.html');
    }
    const type = SERVED_TYPES[path.extname(file)];
    res.setHeader('content-type', type ?? 'text/html');
    const bytes = fs.readFileSync(file);
    res.end(type || !options.rewriteDocument ? bytes : options.rewriteDocument(bytes.toString('utf8')));
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${(server.address() as { port: number }).port}/`, close: () => server.close() }),
    ),
  );
}

export function chromiumPath(): string {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// ---- figures ----

const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);
export function quantile(xs: number[], q: number): number {
  const s = sorted(xs);
  const at = (s.length - 1) * q;
  const lo = Math.floor(at);
  return s[lo] + (s[Math.min(lo + 1, s.length - 1)] - s[lo]) * (at - lo);
}
export const median = (xs: number[]) => quantile(xs, 0.5);
export const spread = (xs: number[]) =>
  `median ${median(xs).toFixed(0)}, IQR ${quantile(xs, 0.25).toFixed(0)}–${quantile(xs, 0.75).toFixed(0)}, ` +
  `range ${Math.min(...xs).toFixed(0)}–${Math.max(...xs).toFixed(0)}`;
