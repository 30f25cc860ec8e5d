import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { waitFor } from './ports.ts';

// A real input method for the test desktop: a private IBus daemon with the
// Hangul engine (2-beolsik, its default keyboard), reached only through its own
// address. Its configuration and caches live in a temporary folder and its
// settings in memory, so a user's own IBus and settings are never touched.
export class InputMethod {
  private constructor(
    private readonly daemon: ChildProcess,
    private readonly dir: string,
    /** What a client needs to use this input method (GTK apps, Chromium). */
    readonly env: Record<string, string>,
    private readonly log: string[],
  ) {}

  static available(): boolean {
    return ['ibus-daemon', 'ibus', 'xdotool'].every((tool) => {
      try {
        execFileSync('which', [tool], { stdio: 'ignore' });
        return true;
      } catch {
        return false;
      }
    });
  }

  static async start(): Promise<InputMethod> {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-ibus-'));
    const address = `unix:path=${path.join(dir, 'bus')}`;
    const own = {
      XDG_CONFIG_HOME: path.join(dir, 'config'),
      XDG_CACHE_HOME: path.join(dir, 'cache'),
      GSETTINGS_BACKEND: 'memory',
    };
    const daemon = spawn(
      'ibus-daemon',
      [
        '--panel=disable',
        '--emoji-extension=disable',
        '--config=/usr/libexec/ibus-memconf',
        '--cache=none',
        `--address=${address}`,
      ],
      { env: { ...process.env, ...own, IBUS_ADDRESS: address }, stdio: ['ignore', 'pipe', 'pipe'] },
    );
    const log: string[] = [];
    for (const stream of [daemon.stdout, daemon.stderr])
      stream?.setEncoding('utf8').on('data', (c: string) => log.push(c));
    const env = { IBUS_ADDRESS: address, GTK_IM_MODULE: 'ibus', XMODIFIERS: '@im=ibus' };
    const im = new InputMethod(daemon, dir, env, log);
    const ibus = (...args: string[]) =>
      execFileSync('ibus', args, {
        env: { ...process.env, ...env },
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'pipe'],
      });
    try {
      await waitFor(
        'the private IBus daemon',
        () => {
          try {
            ibus('engine', 'hangul');
            return ibus('engine').trim() === 'hangul';
          } catch {
            return false;
          }
        },
        30_000,
        100,
      );
    } catch (error) {
      im.stop();
      throw new Error(`${String(error)}\n${log.join('')}`);
    }
    return im;
  }

  daemonLog(): string {
    return this.log.join('');
  }

  stop(): void {
    if (this.daemon.exitCode === null) this.daemon.kill();
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

/** Real key presses through the X server (XTEST), as a keyboard would send them to the focused window. */
export function pressKeys(...keys: string[]): void {
  execFileSync('xdotool', ['key', '--clearmodifiers', '--delay', '30', ...keys]);
}

/** Types Latin keys one after another; with the Hangul engine on, "gksrmf" becomes "한글". */
export function typeKeys(keys: string, delayMs = 40): void {
  execFileSync('xdotool', ['type', '--delay', String(delayMs), keys]);
}

export function moveMouse(x: number, y: number): void {
  execFileSync('xdotool', ['mousemove', String(Math.round(x)), String(Math.round(y))]);
}

export function clickMouse(): void {
  execFileSync('xdotool', ['click', '1']);
}

export function activeWindowCentre(): { x: number; y: number } {
  const out = execFileSync('xdotool', ['getactivewindow', 'getwindowgeometry', '--shell'], { encoding: 'utf8' });
  const value = (name: string) => Number(new RegExp(`^${name}=(\\d+)`, 'm').exec(out)?.[1] ?? 0);
  return { x: value('X') + value('WIDTH') / 2, y: value('Y') + value('HEIGHT') / 2 };
}
