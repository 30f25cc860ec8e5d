// Windows that go away while the app lists or captures them: the app answers
// each request with a result or a message of its own and keeps running.
import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { buildDir, DesktopApp, makeHome } from '../lib/app.ts';
import { requireDisplay } from '../lib/x11.ts';

const TITLE = `orvane-churn-${process.pid}`;
// What a capture of a window that went away may say: not found by the
// listing, closed while it was read, or unmapped on its way out; a window the
// window manager has framed but not yet sized has nothing to read yet.
const GONE = new Set([
  '창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.',
  '창이 닫혀서 찍지 못했어요.',
  '창이 최소화되었거나 다른 작업 공간에 있어서 찍지 못했어요.',
  '빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.',
]);

describe('windows that vanish mid-request', { skip: requireDisplay() }, () => {
  let app: DesktopApp;
  let churn: ChildProcess;

  before(async () => {
    app = await DesktopApp.launch(makeHome('churn'));
    churn = spawn(path.join(buildDir, 'window-churn'), [TITLE], { stdio: 'ignore' });
  });
  after(async () => {
    churn?.kill();
    await app?.quit();
  });

  test('captures of vanishing windows fail with their message and the app lives on', async () => {
    const outcomes = new Map<string, number>();
    const note = (what: string) => outcomes.set(what, (outcomes.get(what) ?? 0) + 1);
    const deadline = Date.now() + 4000;
    while (Date.now() < deadline) {
      const listed = await app.invoke('pc_list_windows');
      assert.ok(Array.isArray(listed.value), JSON.stringify(listed));
      const ids = (listed.value as { id: number; title: string }[]).filter((w) => w.title === TITLE).map((w) => w.id);
      const shots = await Promise.all(ids.map((id) => app.invoke('pc_capture', { windowId: id })));
      for (const shot of shots) {
        if (shot.value !== undefined) note('captured');
        else {
          const message = String((shot.error as { message?: string })?.message ?? shot.error);
          assert.ok(GONE.has(message), message);
          note(message);
        }
      }
    }
    assert.equal(app.exited(), false, 'the app is still running');
    assert.ok(
      [...outcomes.keys()].some((k) => k !== 'captured'),
      `no capture met a vanished window: ${[...outcomes]}`,
    );
    assert.deepEqual((await app.invoke('pc_permissions')).value, { screen: true, platform: 'linux' });
  });
});
