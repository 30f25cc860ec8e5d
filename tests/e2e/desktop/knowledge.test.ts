// The whole workflow teaching loop in the real app: open the WORKFLOW page,
// start (the window goes down), click in other windows, stop from the tray's
// "다 했어요", review the shots, remove one and send. The service must receive
// the pictures in order and a source whose timeline points at them.
import assert from 'node:assert/strict';
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { TrayHost } from '../lib/tray_host.ts';
import { requireDisplay } from '../lib/x11.ts';

const TARGETS = [
  { title: 'orvane-teach-left', geometry: '360x240+40+420' },
  { title: 'orvane-teach-right', geometry: '360x240+460+420' },
];

function xdotool(...args: string[]): string {
  const run = spawnSync('xdotool', args, { encoding: 'utf8' });
  assert.equal(run.status, 0, `xdotool ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

function windowGeometry(title: string): { x: number; y: number } {
  const id = xdotool('search', '--sync', '--name', `^${title}$`).trim().split('\n')[0];
  const out = xdotool('getwindowgeometry', '--shell', id);
  const value = (key: string) =>
    Number(/^(\w+)=(\d+)$/m.test(out) ? new RegExp(`^${key}=(\\d+)$`, 'm').exec(out)?.[1] : 0);
  return { x: value('X'), y: value('Y') };
}

interface SourceRecord {
  id: string;
  kind: string;
  title: string;
  status: string;
  input?: { timeline?: { shotIndex: number | null; kind: string; window: string | null }[] };
  files: { id: string; name: string }[];
}

describe(
  'teaching a workflow recorded on this PC',
  { skip: requireDisplay() ?? (process.env.DBUS_SESSION_BUS_ADDRESS ? undefined : 'needs a D-Bus session') },
  () => {
    let service: DevService;
    let host: TrayHost;
    let app: DesktopApp;
    const targets: ChildProcess[] = [];

    before(async () => {
      service = await startDevService({ port: 0, testHooks: true, knowledgeDelayMs: 200 });
      host = await TrayHost.start();
      for (const t of TARGETS) {
        targets.push(spawn('xmessage', ['-geometry', t.geometry, '-title', t.title, ' '], { stdio: 'ignore' }));
      }
      app = await DesktopApp.launch(makeHome('knowledge'));
      await app.reloadWith({ apiUrl: `${service.url}/api` });
      await app.signIn(service.demo.email, service.demo.password);
    });
    after(async () => {
      await app?.quit();
      host?.stop();
      for (const t of targets) t.kill();
      await service?.close();
    });

    const text = () => app.bodyText();
    const until = (what: string, needle: string | RegExp, limitMs = 15000) =>
      waitFor(
        what,
        async () => {
          const body = await text();
          return (typeof needle === 'string' ? body.includes(needle) : needle.test(body)) ? body : undefined;
        },
        limitMs,
      );

    test('records, stops from the tray, reviews without one shot and sends in order', async () => {
      await app.click('nav[aria-label="주 메뉴"] button[aria-label="지식"]');
      await until('the knowledge page', '바네에게 알려주기');
      await app.clickButton('PC에서 해 보이기');
      await until('the recorder', '해 보이기 시작');
      await app.clickButton('해 보이기 시작');
      await waitFor('the window to go down', async () => (await app.shell('window.is_minimized')).value === true);

      for (const t of TARGETS) {
        const at = windowGeometry(t.title);
        xdotool('mousemove', '--sync', String(at.x + 120), String(at.y + 90));
        xdotool('click', '1');
        await new Promise((r) => setTimeout(r, 1400));
      }
      await waitFor('two shots', async () => {
        const status = (await app.invoke('workflow_status')).value as { shots: number };
        return status.shots >= 2 ? status : undefined;
      });

      const item = await waitFor('the tray item', () => host.items.at(-1));
      const entries = await waitFor('the tray menu', async () => {
        const found = await host.menu(item);
        return found.length >= 2 ? found : undefined;
      });
      await host.click(
        item,
        entries.find((e) => e.label === '다 했어요')!,
      );

      // The stop rebuilds the knowledge view; the finished record still reaches the review.
      const review = await until('the review', /(\d+)분 동안 움직임 (\d+)번, 화면 (\d+)장을 기록했어요/);
      const [, , events, shotCount] = /(\d+)분 동안 움직임 (\d+)번, 화면 (\d+)장을 기록했어요/.exec(review)!;
      assert.ok(Number(events) >= 2, review);
      const shots = Number(shotCount);
      assert.ok(shots >= 2, review);
      await waitFor('the window back', async () => (await app.shell('window.is_minimized')).value === false);

      await waitFor('the pictures', () =>
        app.eval<boolean>(`return document.querySelectorAll('img[alt^="화면 "]').length === ${shots}`),
      );
      await app.click('button[aria-label="화면 1 빼기"]');
      await until('one shot fewer', `화면 ${shots - 1}장을 기록했어요`);
      await app.type('input[aria-label="이름"]', '주간 보고 올리기');
      await app.clickButton('바네에게 알려주기');
      await until('the sent toast', '바네가 정리하고 있어요. 끝나면 알려 드릴게요.');

      const uploads = service.hooks.uploads();
      assert.deepEqual(
        uploads.map((u) => [u.kind, u.originalName, u.mimetype]),
        Array.from({ length: shots - 1 }, (_, i) => ['image', `단계 ${i + 1}.jpg`, 'image/jpeg']),
      );

      const { accessToken } = (await (
        await fetch(`${service.apiUrl}auth/login`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ email: service.demo.email, password: service.demo.password }),
        })
      ).json()) as { accessToken: string };
      const get = async <T>(path: string) =>
        (await (
          await fetch(`${service.apiUrl}${path}`, { headers: { Authorization: `Bearer ${accessToken}` } })
        ).json()) as T;
      const [listed] = await get<SourceRecord[]>('knowledge/sources');
      assert.equal(listed.kind, 'WORKFLOW');
      assert.equal(listed.title, '주간 보고 올리기');
      const source = await get<SourceRecord>(`knowledge/sources/${listed.id}`);
      assert.deepEqual(
        source.files.map((f) => f.id),
        uploads.map((u) => u.id),
      );
      const timeline = source.input?.timeline ?? [];
      assert.ok(timeline.length >= 2, 'timeline.length >= 2');
      const indexes = timeline.map((e) => e.shotIndex).filter((i): i is number => i !== null);
      // The removed picture's event lost its shot; the others moved down to stay in step with the uploads.
      assert.ok(
        timeline.some((e) => e.shotIndex === null),
        JSON.stringify(timeline),
      );
      assert.ok(
        indexes.every((i) => i >= 0 && i < shots - 1),
        JSON.stringify(indexes),
      );
      assert.deepEqual(
        [...new Set(indexes)].sort(),
        Array.from({ length: shots - 1 }, (_, i) => i),
      );

      await until('READY', /"주간 보고 올리기" 정리가 끝났어요/);
      const status = (await app.invoke('workflow_status')).value as { recording: boolean };
      assert.equal(status.recording, false);
    });
  },
);
