// The first-agent wizard in the real app: a key found on this PC is filled in,
// and the room's model settings go to the keyring, never to the web view's files;
// deleting the account takes every entry of that user out of the keyring again.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const KEY = 'sk-desktop-found-key-0123456789';

/** Every file under a folder, with its path. */
function filesUnder(dir: string): string[] {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(full) : entry.isFile() ? [full] : [];
  });
}

/** Whether a file holds the text in UTF-8 or in UTF-16 (the web view stores local storage values as UTF-16). */
function holds(file: string, text: string): boolean {
  const bytes = fs.readFileSync(file);
  return bytes.includes(Buffer.from(text, 'utf8')) || bytes.includes(Buffer.from(text, 'utf16le'));
}

describe('desktop protected storage', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;
  let home: string;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
    home = makeHome('secrets');
    app = await DesktopApp.launch(home, { env: { OPENAI_API_KEY: KEY } });
  });
  after(async () => {
    await app?.quit();
    await service?.close();
  });

  const text = () => app.bodyText();
  const until = (what: string, check: () => Promise<boolean>) => waitFor(what, check);
  // Clicks the button inside `scope` whose text is exactly `label`.
  const clickIn = async (scope: string, label: string) => {
    await app.eval(
      `const b = [...document.querySelectorAll(arguments[0] + ' button')].find((e) => e.textContent.trim() === arguments[1]);
       if (!b) throw new Error('no button ' + arguments[1]);
       document.querySelectorAll('[data-e2e-target]').forEach((e) => e.removeAttribute('data-e2e-target'));
       b.setAttribute('data-e2e-target', '');`,
      scope,
      label,
    );
    await app.click('[data-e2e-target]');
  };

  test('the wizard fills the key found on this PC and keeps the room settings in the keyring', async () => {
    await app.reloadWith({ apiUrl: service.apiUrl });
    await app.signIn('junho@orvane.dev', service.demo.password);
    await app.clickButton('새 채팅 시작');
    await app.clickButton('AI 바네와 대화');
    await until('the wizard', async () => (await text()).includes('AI 바네와 함께하세요'));
    await app.clickButton('시작하기');
    await app.clickButton('다음');
    await until('the tiers', async () => (await text()).includes('작업 성능 선택'));
    await app.clickButton('다음');
    await app.clickButton('본인 AI 계정');
    await app.clickButton('다음');
    await until('the providers', async () => (await text()).includes('로컬 키 있음'));
    await app.clickButton('GPT (OpenAI)');
    await until('the key filled in', async () =>
      app.eval<boolean>(`return document.querySelector('input[type=password]')?.value === arguments[0]`, KEY),
    );
    assert.match(await text(), /로컬 환경에서 자동으로 불러왔어요 \(.+\)/);
    assert.ok(!(await text()).includes(KEY), 'the key itself is never shown');
    assert.ok((await text()).includes('운영체제 키 보관함'), "(await text()).includes('운영체제 키 보관함')");
    await app.clickButton('GPT-5.6 Terra');
    await app.clickButton('바네 시작하기');
    const roomId = await waitFor('the new room', async () => {
      const opened = await app.eval<boolean>(
        `return !!document.querySelector('[data-room-header]')?.textContent.includes('바네와 대화')`,
      );
      return opened ? app.eval<string | null>(`return localStorage.getItem('selectedChatId')`) : null;
    });

    // In the keyring of the session, under this user and this room.
    const stored = execFileSync('secret-tool', ['lookup', 'user', 'u-junho', 'name', `vane_config_${roomId}`], {
      encoding: 'utf8',
    });
    assert.deepEqual(JSON.parse(stored), { apiKey: KEY, aiProvider: 'gpt', model: 'gpt-5.6-terra' });

    // Benchmark figure (printed, not asserted): one read of the settings through the bridge, as every send makes.
    const times = await app.evalAsync<number[]>(
      `(async () => {
         const out = [];
         for (let i = 0; i < 30; i++) {
           const start = performance.now();
           await window.__ORVANE__.invoke('secret_get', { user: 'u-junho', name: arguments[0] });
           out.push(performance.now() - start);
         }
         done(out);
       })();`,
      `vane_config_${roomId}`,
    );
    times.sort((a, b) => a - b);
    console.log(
      `[bench] room settings read on send: median ${times[15].toFixed(2)} ms, max ${times[29].toFixed(2)} ms (aim < 5 ms)`,
    );

    // Not in the web view's storage: its local storage files exist and hold the session, never the key.
    const profile = path.join(home, '.local/share/ai.orvane.desktop');
    await until('local storage on disk', async () =>
      filesUnder(profile).some((f) => /localstorage/i.test(f) && holds(f, 'u-junho')),
    );
    const files = filesUnder(home);
    assert.ok(files.length > 0, 'files.length > 0');
    assert.deepEqual(
      files.filter((f) => holds(f, KEY)),
      [],
    );
  });

  test('deleting the account leaves no entry of that user in the Secret Service, whichever room it was for', async () => {
    const user = 'u-junho';
    // Entries of rooms the list no longer shows (a tab, a room left elsewhere), and another user's.
    for (const [who, name] of [
      [user, 'vane_config_gone-room'],
      [user, 'vane_config_tab-9'],
      ['u-other', 'vane_config_r1'],
    ]) {
      const put = await app.invoke('secret_put', { user: who, name, value: '{"apiKey":"sk-left-behind"}' });
      assert.equal(put.error, undefined, `secret_put ${who} ${name}`);
    }
    const entriesOf = (who: string) =>
      execFileSync('secret-tool', ['search', '--all', 'user', who], {
        encoding: 'utf8',
        stdio: ['ignore', 'pipe', 'ignore'],
      }).match(/^\[/gm)?.length ?? 0;
    assert.ok(entriesOf(user) >= 3, 'the wizard room and the two left-behind entries are in the keyring');

    await app.click('nav[aria-label="주 메뉴"] button[aria-label="설정"]');
    await until('the settings', async () => (await text()).includes('프로필'));
    await clickIn('nav[aria-label="설정 탭"]', '프로필');
    await until('the deletion card', async () => (await text()).includes('계정 삭제'));
    await clickIn('section[aria-label="계정 삭제"]', '계정 삭제');
    await until('the dialog', async () => (await text()).includes('계정을 삭제할까요?'));
    await app.type('[role="dialog"] input', '삭제');
    await clickIn('[role="dialog"]', '계정 삭제');
    await waitFor('the login screen', () => app.eval<boolean>(`return !!document.querySelector('form #login-email')`));

    assert.equal(entriesOf(user), 0);
    assert.equal(entriesOf('u-other'), 1);
    assert.equal(await app.eval<string | null>(`return localStorage.getItem('secret-erase-pending')`), null);
  });
});
