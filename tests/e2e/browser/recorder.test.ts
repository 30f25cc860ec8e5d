// The audio recorder in a real Chromium with its fake microphone. A stand-in
// for the desktop host's bridge lets the page take remote PC commands, which
// the development service sends as the cloud would.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { signIn, startHarness, type Harness } from './harness.ts';

let h: Harness;

before(async () => {
  h = await startHarness({ browserArgs: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'] });
});

after(async () => {
  await h?.close();
});

const EBML_MAGIC = [0x1a, 0x45, 0xdf, 0xa3];

// Only the PC commands need the host; none of the host commands are used by the recorder.
// A plain text script: the test's own compiled functions would drag helpers the page lacks.
const HOST_BRIDGE = `
  window.__ORVANE__ = {
    invoke: async (command) => {
      if (command === 'pc_permissions') return { screen: true, platform: 'test' };
      if (command === 'pc_list_windows') return [];
      throw '지원하지 않는 명령: ' + command;
    },
    shell: async () => null,
    listen: () => () => {},
    emit: async () => {},
  };
`;

// Signed in on the login screen: a stored sign-in would renew its token at start and
// reconnect under the commands, and a reload during that renewal signs the page out.
async function signedInDesktopPage(): Promise<{ page: Page; userId: string }> {
  const { id: userId, email, password } = h.service.demo;
  const page = await h.open({ apiUrl: h.service.apiUrl }, { initScript: HOST_BRIDGE });
  await signIn(page, email, password);
  await page.getByRole('navigation', { name: '주 메뉴' }).waitFor();
  const started = Date.now();
  while (!h.service.hooks.connections().some((c) => c.userId === userId && c.pcHello)) {
    if (Date.now() - started > 10_000) throw new Error('no "pc:hello" from the page');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return { page, userId };
}

describe('audio recorder', () => {
  it('records the microphone for an agent and uploads a WebM file; a user stop is kept for the agent', async () => {
    const { page, userId } = await signedInDesktopPage();
    const command = (name: string, args: Record<string, unknown> = {}) =>
      h.service.hooks.sendPcCommand(userId, name, args, { timeoutMs: 20_000 });

    const start = await command('start_recording', { title: '  주간 회의  ' });
    assert.equal(start.ok, true, JSON.stringify(start));
    assert.equal(start.already, false);
    const again = await command('start_recording', { title: '다른 녹음' });
    assert.deepEqual([again.already, again.startedAt], [true, start.startedAt]);

    const pill = page.locator('.pc-pill');
    await pill.waitFor();
    assert.equal(await page.locator('.pc-pill__text').textContent(), '바네가 녹음 중 · 주간 회의');
    await page.waitForTimeout(2500);
    const status = await command('recording_status');
    assert.equal(status.recording, true);
    assert.equal(status.title, '주간 회의');
    assert.ok(Number(status.seconds) >= 2, 'Number(status.seconds) >= 2');

    const stopped = await command('stop_recording');
    assert.equal(stopped.ok, true, JSON.stringify(stopped));
    assert.equal(stopped.stoppedByUser, false);
    assert.match(String(stopped.name), /^주간 회의 \d{8}_\d{4}\.webm$/);
    const upload = h.service.hooks.uploads().find((u) => u.id === stopped.fileId);
    assert.ok(upload, 'the service kept the recording');
    assert.equal(upload.originalName, stopped.name);
    assert.equal(upload.mimetype, 'audio/webm');
    assert.equal(upload.size, stopped.size);
    assert.deepEqual([...upload.bytes.subarray(0, 4)], EBML_MAGIC);
    assert.ok(upload.size > 1000, `a few seconds of sound, got ${upload.size} bytes`);
    await pill.waitFor({ state: 'detached' });

    // The user ends the next recording from the pill; the agent's stop gets that file.
    await command('start_recording');
    await pill.waitFor();
    assert.equal(await page.locator('.pc-pill__text').textContent(), '바네가 녹음 중');
    await page.waitForTimeout(1200);
    await page.getByRole('button', { name: '끝내기' }).click();
    await pill.waitFor({ state: 'detached' });
    const late = await command('stop_recording');
    assert.equal(late.ok, true, JSON.stringify(late));
    assert.equal(late.stoppedByUser, true);
    assert.match(String(late.name), /^녹음 \d{8}_\d{4}\.webm$/);
    assert.ok(
      h.service.hooks.uploads().some((u) => u.id === late.fileId),
      'h.service.hooks.uploads().some((u) => u.id === late.fileId)',
    );
  });
});
