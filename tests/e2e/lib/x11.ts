import { execFileSync } from 'node:child_process';

// Reading and driving real X windows with the standard X tools.
export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

function run(cmd: string, args: string[]): string {
  return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

export function windowsOfPid(pid: number, name = '^Orvane$'): number[] {
  try {
    return run('xdotool', ['search', '--all', '--onlyvisible', '--pid', String(pid), '--name', name])
      .split('\n')
      .filter(Boolean)
      .map(Number);
  } catch {
    return [];
  }
}

export function windowTitle(id: number): string {
  return run('xdotool', ['getwindowname', String(id)]).trim();
}

export function windowProperty(id: number, name: string): string {
  return run('xprop', ['-id', String(id), name]).slice(0, 200);
}

export function geometry(id: number): Geometry {
  const out = run('xwininfo', ['-id', String(id)]);
  const num = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(out)?.[1]);
  return {
    x: num('Absolute upper-left X'),
    y: num('Absolute upper-left Y'),
    width: num('Width'),
    height: num('Height'),
  };
}

export function resize(id: number, width: number, height: number): void {
  run('xdotool', ['windowsize', String(id), String(width), String(height)]);
}

// Asks the window manager to close the window, as the title bar's button does.
export function closeWindow(id: number): void {
  run('wmctrl', ['-i', '-c', `0x${id.toString(16)}`]);
}

export function requireDisplay(): string | undefined {
  return process.env.DISPLAY ? undefined : 'needs an X display (run through scripts/test.sh)';
}
