// Drafts outlive the app: text typed into a room comes back after the process
// is killed outright and started again, and a sent message leaves no draft.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

const COMPOSER = '[data-composer] textarea';

describe('drafts across a crash', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp | undefined;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
  });
  after(async () => {
    await app?.quit();
    await service?.close();
  });

  async function openRoom(which: DesktopApp, name: string) {
    await waitFor(`the room ${name}`, () =>
      which.eval<boolean>(
        `const h = document.querySelector('[data-room-header]');
         return !!h && h.textContent.includes(arguments[0]) && !!document.querySelector(arguments[1]);`,
        name,
        COMPOSER,
      ),
    );
  }

  async function kill(which: DesktopApp) {
    process.kill(which.pid, 'SIGKILL');
    await waitFor('the app to be gone', () => which.exited());
    await which.quit();
  }

  test('closing the window right after typing keeps the text: the page hears the close first', async () => {
    const home = makeHome('drafts-close');
    app = await DesktopApp.launch(home);
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-team' });
    await app.signIn(service.demo.email, service.demo.password);
    await openRoom(app, '프로젝트 팀');
    await app.eval(
      `window.__ORVANE__.listen('window-closing', () => localStorage.setItem('e2e-heard-closing', String(Date.now())));`,
    );
    await app.type(COMPOSER, '닫기 직전 글');
    const took = await app.closeWindow();
    await app.quit();
    console.log(`# the app ended ${Math.round(took)} ms after its window closed (aim: within 2000)`);

    app = await DesktopApp.launch(home);
    await app.waitForMainLayout();
    await openRoom(app, '프로젝트 팀');
    assert.ok(await app.eval<string | null>(`return localStorage.getItem('e2e-heard-closing')`), 'the close was heard');
    assert.equal(await app.eval<string>(`return document.querySelector(arguments[0]).value`, COMPOSER), '닫기 직전 글');
    await app.quit();
    app = undefined;
  });

  test('the text typed before SIGKILL is back after a restart; a sent message clears it', async () => {
    const home = makeHome('drafts-kill');
    app = await DesktopApp.launch(home);
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-minji' });
    await app.signIn(service.demo.email, service.demo.password);
    await openRoom(app, '김민지');
    await app.type(COMPOSER, '재시작 뒤에도 남을 글');
    // Kept once the typing has paused; read back from the page's storage rather than timed.
    await waitFor('the stored draft', () =>
      app!.eval<boolean>(
        `return (localStorage.getItem('drafts:' + localStorage.getItem('userId')) || '').includes('남을 글')`,
      ),
    );
    await kill(app);

    app = await DesktopApp.launch(home);
    await app.waitForMainLayout();
    await openRoom(app, '김민지');
    assert.equal(
      await app.eval<string>(`return document.querySelector(arguments[0]).value`, COMPOSER),
      '재시작 뒤에도 남을 글',
    );

    await app.type(COMPOSER, '\uE007');
    await waitFor('the message sent', () =>
      service.hooks.receivedEvents({ event: 'send_message' }).some((e) => JSON.stringify(e).includes('남을 글')),
    );
    await waitFor('the draft gone from storage', () =>
      app!.eval<boolean>(
        `return !(localStorage.getItem('drafts:' + localStorage.getItem('userId')) || '').includes('남을 글')`,
      ),
    );
    await kill(app);

    app = await DesktopApp.launch(home);
    await app.waitForMainLayout();
    await openRoom(app, '김민지');
    assert.equal(await app.eval<string>(`return document.querySelector(arguments[0]).value`, COMPOSER), '');
  });
});
