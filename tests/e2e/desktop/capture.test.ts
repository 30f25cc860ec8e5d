// Window listing, capture and workflow recording through build/orvane-call on
// a real X desktop, driven with xdotool. Needs DISPLAY (Xvfb + a window manager).
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';

const buildDir = process.env.ORVANE_BUILD_DIR ?? fileURLToPath(new URL('../../../build', import.meta.url));
const orvaneCall = `${buildDir}/orvane-call`;
const menuWindow = `${buildDir}/menu-test-window`;
const skip = !process.env.DISPLAY
  ? 'DISPLAY is not set: needs an X server with a window manager'
  : !existsSync(orvaneCall)
    ? `${orvaneCall} is missing: build the host first`
    : false;

interface WindowSummary {
  id: number;
  app: string;
  title: string;
  width: number;
  height: number;
  focused: boolean;
}
interface CapturedImage {
  name: string;
  mime: string;
  base64: string;
  width: number;
  height: number;
}
interface TimelineEvent {
  at: number;
  kind: 'click' | 'focus';
  action: string;
  app: string | null;
  window: string | null;
  url: string | null;
  x: number | null;
  y: number | null;
  shotIndex: number | null;
}
type Line = { ok: true; value: unknown } | { ok: false; error: string } | { event: string; payload: unknown };

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function call<T>(command: string, args: object = {}): T {
  const run = spawnSync(orvaneCall, [command, JSON.stringify(args)], {
    encoding: 'utf8',
  });
  const line = JSON.parse(run.stdout.trim().split('\n').at(-1) ?? 'null') as Line;
  if (!('ok' in line) || !line.ok) throw new Error(`${command} failed: ${run.stdout}${run.stderr}`);
  return line.value as T;
}

function xdotool(...args: string[]) {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  assert.equal(run.status, 0, `xdotool ${args.join(' ')}: ${run.stderr}`);
}

// Width, height and whether it is baseline, from the JPEG's frame header.
function jpegFrame(base64: string): {
  width: number;
  height: number;
  baseline: boolean;
} {
  const bytes = Buffer.from(base64, 'base64');
  assert.equal(bytes.readUInt16BE(0), 0xffd8, 'JPEG start marker');
  let at = 2;
  while (at < bytes.length) {
    const marker = bytes.readUInt16BE(at);
    const length = bytes.readUInt16BE(at + 2);
    if (marker >= 0xffc0 && marker <= 0xffc3) {
      return {
        height: bytes.readUInt16BE(at + 5),
        width: bytes.readUInt16BE(at + 7),
        baseline: marker === 0xffc0,
      };
    }
    at += 2 + length;
  }
  throw new Error('no frame header');
}

// orvane-call --script - fed one line at a time, answers read as they come.
class Script {
  private readonly child: ChildProcess;
  private readonly lines: Line[] = [];
  private waiting: (() => void) | undefined;

  constructor() {
    this.child = spawn(orvaneCall, ['--script', '-'], {
      stdio: ['pipe', 'pipe', 'inherit'],
    });
    createInterface({ input: this.child.stdout! }).on('line', (text) => {
      this.lines.push(JSON.parse(text) as Line);
      this.waiting?.();
    });
  }

  async run<T>(command: string, args: object = {}): Promise<T> {
    this.child.stdin!.write(`${JSON.stringify({ command, args })}\n`);
    for (const deadline = Date.now() + 10_000; Date.now() < deadline;) {
      const index = this.lines.findIndex((l) => 'ok' in l);
      if (index >= 0) {
        const [line] = this.lines.splice(index, 1);
        if (!('ok' in line) || !line.ok) throw new Error(`${command}: ${JSON.stringify(line)}`);
        return line.value as T;
      }
      await new Promise<void>((resolve) => {
        this.waiting = resolve;
        setTimeout(resolve, 200);
      });
    }
    throw new Error(`${command}: no answer`);
  }

  events(): Line[] {
    return this.lines.filter((l) => 'event' in l);
  }

  close() {
    this.child.stdin!.end();
  }
}

describe('desktop capture through orvane-call', { skip }, () => {
  const tag = `${process.pid}`;
  const left = {
    title: `왼쪽 메모 ${tag}`,
    x: 40,
    y: 60,
    width: 420,
    height: 260,
  };
  const right = {
    title: `오른쪽 메모 ${tag}`,
    x: 600,
    y: 300,
    width: 460,
    height: 300,
  };
  const windows: ChildProcess[] = [];
  let listed: WindowSummary[] = [];

  before(async () => {
    for (const w of [left, right]) {
      windows.push(
        spawn('xmessage', ['-geometry', `${w.width}x${w.height}+${w.x}+${w.y}`, '-title', w.title, ' '], {
          stdio: 'ignore',
        }),
      );
    }
    for (let i = 0; i < 100; i++) {
      listed = call<WindowSummary[]>('pc_list_windows');
      if ([left, right].every((w) => listed.some((l) => l.title === w.title))) return;
      await sleep(50);
    }
    throw new Error('the test windows did not appear');
  });

  after(() => {
    for (const w of windows) w.kill();
  });

  test('permissions name the real platform', () => {
    assert.deepEqual(call('pc_permissions'), {
      screen: true,
      platform: 'linux',
    });
    assert.equal(call('pc_request_screen_permission'), true);
  });

  test('lists the windows and captures one by id and the screen', () => {
    const summary = listed.find((w) => w.title === left.title)!;
    assert.deepEqual(Object.keys(summary), ['id', 'app', 'title', 'width', 'height', 'focused']);
    assert.equal(summary.app, 'xmessage');
    assert.ok(
      summary.width >= left.width && summary.height >= left.height,
      'summary.width >= left.width && summary.height >= left.height',
    );

    const shot = call<CapturedImage>('pc_capture', { windowId: summary.id });
    assert.equal(shot.name, 'xmessage.jpg');
    assert.equal(shot.mime, 'image/jpeg');
    assert.deepEqual(jpegFrame(shot.base64), {
      width: summary.width,
      height: summary.height,
      baseline: true,
    });
    assert.equal(shot.width, summary.width);

    const screen = call<CapturedImage>('pc_capture', { windowId: null });
    assert.equal(screen.name, '전체 화면.jpg');
    const frame = jpegFrame(screen.base64);
    assert.deepEqual([frame.width, frame.height], [screen.width, screen.height]);
    assert.ok(screen.width <= 2400 && screen.width > 0, 'screen.width <= 2400 && screen.width > 0');

    const gone = spawnSync(orvaneCall, ['pc_capture', JSON.stringify({ windowId: 1 })], { encoding: 'utf8' });
    assert.deepEqual(JSON.parse(gone.stdout), {
      ok: false,
      error: '창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.',
    });
  });

  test('records clicks and window changes with marked pictures', async () => {
    const script = new Script();
    try {
      await script.run('workflow_start');
      await assert.rejects(script.run('workflow_start'), /이미 기록하고 있어요/);
      xdotool('mousemove', '--sync', String(left.x + 150), String(left.y + 100));
      xdotool('click', '1');
      await sleep(1500);
      // Clicking the other window also brings it to the front.
      xdotool('mousemove', '--sync', String(right.x + 200), String(right.y + 150));
      xdotool('click', '1');
      await sleep(1300);
      const status = await script.run<{
        recording: boolean;
        events: number;
        shots: number;
      }>('workflow_status');
      assert.equal(status.recording, true);
      const recording = await script.run<{
        startedAt: number;
        endedAt: number;
        timeline: TimelineEvent[];
        shots: CapturedImage[];
      }>('workflow_stop');
      assert.ok(
        recording.startedAt > 0 && recording.endedAt >= recording.startedAt,
        'recording.startedAt > 0 && recording.endedAt >= recording.startedAt',
      );
      const clicks = recording.timeline.filter((e) => e.kind === 'click');
      assert.deepEqual(
        clicks.map((e) => [e.app, e.window, e.action]),
        [
          ['xmessage', left.title, '클릭'],
          ['xmessage', right.title, '클릭'],
        ],
      );
      for (const e of clicks) assert.ok(e.x! >= 150 && e.x! < 220 && e.y! >= 100 && e.y! < 190, JSON.stringify(e));
      assert.ok(
        recording.timeline.some((e) => e.kind === 'focus' && e.window === right.title && e.action === '창으로 이동'),
        JSON.stringify(recording.timeline),
      );
      assert.ok(recording.shots.length >= 1, 'recording.shots.length >= 1');
      assert.equal(recording.shots[0].name, '단계 1.jpg');
      for (const [i, s] of recording.shots.entries()) {
        assert.equal(s.name, `단계 ${i + 1}.jpg`);
        assert.deepEqual(jpegFrame(s.base64), {
          width: s.width,
          height: s.height,
          baseline: true,
        });
      }
      for (const e of recording.timeline) {
        if (e.shotIndex !== null)
          assert.ok(e.shotIndex < recording.shots.length, 'e.shotIndex < recording.shots.length');
      }
      assert.deepEqual(script.events(), []);
      const idle = await script.run<{ recording: boolean; events: number }>('workflow_status');
      assert.deepEqual(idle, {
        recording: false,
        seconds: 0,
        events: 0,
        shots: 0,
      });
    } finally {
      script.close();
    }
  });

  test("a click on a menu that closes on release is one step of the menu's application", async () => {
    const title = `메뉴 창 ${tag}`;
    const app = spawn(menuWindow, [title, '640', '40', '300', '150'], { stdio: ['ignore', 'pipe', 'inherit'] });
    windows.push(app);
    const lines: string[] = [];
    createInterface({ input: app.stdout! }).on('line', (l) => lines.push(l));
    const line = async (prefix: string) => {
      for (let i = 0; i < 100; i++) {
        const found = lines.find((l) => l.startsWith(prefix));
        if (found) return found;
        await sleep(50);
      }
      throw new Error(`menu-test-window never said ${prefix}: ${lines.join(' | ')}`);
    };
    await line('ready');
    let button: WindowSummary | undefined;
    for (let i = 0; i < 100 && !button; i++) {
      button = call<WindowSummary[]>('pc_list_windows').find((w) => w.title === title);
      if (!button) await sleep(50);
    }
    assert.ok(button, 'the menu window is listed');
    const script = new Script();
    try {
      await script.run('workflow_start');
      const geometry = spawnSync('xdotool', ['search', '--name', `^${title}$`, 'getwindowgeometry', '--shell'], {
        encoding: 'utf8',
      }).stdout;
      const value = (key: string) => Number(new RegExp(`${key}=(-?\\d+)`).exec(geometry)![1]);
      xdotool('mousemove', '--sync', String(value('X') + 150), String(value('Y') + 75));
      xdotool('click', '1');
      const [, mx, my, mw, mh] = (await line('menu ')).split(' ').map(Number);
      // The last entry lies over the window on the right, which the menu covers.
      const entry = { x: mx + 100, y: my + mh - 20 };
      assert.ok(entry.y >= right.y && entry.x >= right.x && mw > 100, `menu at ${mx},${my} ${mw}x${mh}`);
      await sleep(300);
      xdotool('mousemove', '--sync', String(entry.x), String(entry.y));
      xdotool('click', '1');
      assert.equal(await line('chosen'), 'chosen 셋째 항목');
      await sleep(200);
      xdotool('mousemove', '--sync', String(right.x + 200), String(right.y + 150));
      xdotool('click', '1');
      await sleep(300);
      const recording = await script.run<{ timeline: TimelineEvent[] }>('workflow_stop');
      const clicks = recording.timeline.filter((e) => e.kind === 'click');
      assert.deepEqual(
        clicks.map((e) => [e.app, e.window]),
        [
          ['menu-test-window', title],
          ['menu-test-window', title],
          ['xmessage', right.title],
        ],
        JSON.stringify(clicks),
      );
      assert.deepEqual([clicks[1].x, clicks[1].y], [entry.x - mx, entry.y - my]);
    } finally {
      script.close();
    }
  });
});
