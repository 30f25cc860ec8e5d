// The service asks the running app for its windows and a screenshot over the
// real-time connection; the app answers with real X windows and an upload.
import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const TARGET_TITLE = 'orvane-pc-command-target';

describe('remote PC commands in the desktop app', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;
  let home: string;
  let target: ChildProcess;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
    target = spawn('xmessage', ['-geometry', '420x260+700+200', '-title', TARGET_TITLE, ' '], { stdio: 'ignore' });
    home = makeHome('pc');
    app = await DesktopApp.launch(home);
    await app.reloadWith({ apiUrl: `${service.url}/api` });
    await app.signIn(service.demo.email, service.demo.password);
  });
  after(async () => {
    await app?.quit();
    target?.kill();
    await service?.close();
  });

  test('says hello once signed in', async () => {
    const hello = await waitFor(
      '"pc:hello"',
      () => service.hooks.connections().find((c) => c.userId === service.demo.id && c.pcHello)?.pcHello ?? undefined,
    );
    assert.deepEqual(hello, {
      platform: 'macos',
      capabilities: ['list_windows', 'capture_screen', 'record_audio'],
      appVersion: '0.5.44',
    });
  });

  test('lists the real windows', async () => {
    const result = await waitFor('the target window in the list', async () => {
      const answer = await service.hooks.sendPcCommand(service.demo.id, 'list_windows');
      const windows = answer.windows as { app: string; title: string }[];
      return windows.some((w) => w.title === TARGET_TITLE) ? answer : undefined;
    });
    assert.equal(result.ok, true);
    const windows = result.windows as Record<string, unknown>[];
    assert.ok(windows.length <= 40, 'windows.length <= 40');
    assert.deepEqual(
      windows.find((w) => w.title === TARGET_TITLE),
      { app: 'xmessage', title: TARGET_TITLE },
    );
  });

  test('captures a window found by its title, uploads the JPEG and saves it under home', async () => {
    const result = await service.hooks.sendPcCommand(
      service.demo.id,
      'capture_screen',
      { window: 'PC-Command Target', saveTo: '~/Pictures/orvane/shot.jpg' },
      { timeoutMs: 20_000 },
    );
    // "PC-Command Target" normalises to "pc-commandtarget", which no title holds: the window is not found.
    assert.equal(result.ok, false);
    assert.equal(result.error, 'window_not_found');
    assert.match(String(result.message), /^'PC-Command Target' 창을 찾지 못했어요\. 지금 열린 창: .*xmessage/);

    const shot = await service.hooks.sendPcCommand(
      service.demo.id,
      'capture_screen',
      { window: 'PC-COMMAND-target', saveTo: '~/Pictures/orvane/shot.jpg' },
      { timeoutMs: 20_000 },
    );
    assert.equal(shot.ok, true, JSON.stringify(shot));
    assert.equal(shot.window, `xmessage · ${TARGET_TITLE}`);
    assert.equal(shot.name, 'shot.jpg');
    assert.ok(
      Number(shot.width) >= 420 && Number(shot.height) >= 260,
      'Number(shot.width) >= 420 && Number(shot.height) >= 260',
    );

    const upload = service.hooks.uploads().find((u) => u.id === shot.fileId);
    assert.ok(upload, 'the service kept the upload');
    assert.equal(upload.originalName, 'shot.jpg');
    assert.equal(upload.mimetype, 'image/jpeg');
    assert.deepEqual([...upload.bytes.subarray(0, 3)], [0xff, 0xd8, 0xff]);

    const saved = path.join(home, 'Pictures/orvane/shot.jpg');
    assert.equal(shot.savedPath, saved);
    assert.deepEqual(fs.readFileSync(saved), upload.bytes);

    const note = await waitFor('the activity note', () =>
      app.eval<string | null>(`return document.querySelector('.pc-note__text')?.textContent ?? null`),
    );
    assert.equal(note, `바네가 화면을 찍었어요 · xmessage · ${TARGET_TITLE} → ${saved}`);
  });

  test('captures the whole screen and answers unknown commands', async () => {
    const shot = await service.hooks.sendPcCommand(service.demo.id, 'capture_screen', {}, { timeoutMs: 20_000 });
    assert.equal(shot.ok, true, JSON.stringify(shot));
    assert.equal(shot.window, '전체 화면');
    assert.match(String(shot.name), /^화면 .+\.jpg$/);
    assert.ok(
      Number(shot.width) > 0 && Number(shot.width) <= 2400,
      'Number(shot.width) > 0 && Number(shot.width) <= 2400',
    );
    assert.ok(
      service.hooks.uploads().some((u) => u.id === shot.fileId),
      'service.hooks.uploads().some((u) => u.id === shot.fileId)',
    );

    const unknown = await service.hooks.sendPcCommand(service.demo.id, 'reboot');
    assert.deepEqual({ ok: unknown.ok, error: unknown.error }, { ok: false, error: '알 수 없는 명령: reboot' });
  });
});
