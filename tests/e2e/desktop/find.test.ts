// Find in a room and the room switcher in the real app's web view, opened with real key presses.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { pressKeys } from '../lib/ibus.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

describe('desktop find and room switcher', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
    app = await DesktopApp.launch(makeHome('find'));
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: 'c-hana' });
    await app.signIn(service.demo.email, service.demo.password);
    await waitFor('the room', () => app.eval<boolean>(`return !!document.querySelector('[data-row-key]')`));
  });
  after(async () => {
    await app?.quit();
    await service?.close();
  });

  test('Ctrl+F marks the matches with the web view own highlights and steps through them', async () => {
    await app.click('[data-composer] textarea');
    pressKeys('ctrl+f');
    await waitFor('the find bar focused', () =>
      app.eval<boolean>(`return !!document.activeElement?.closest('[data-find-bar]')`),
    );
    await app.type('[data-find-bar] input', '보고서');
    const count = () => app.eval<string>(`return document.querySelector('[data-find-count]').textContent`);
    await waitFor('two matches', async () => (await count()) === '1 / 2');
    const current = () =>
      app.eval<{ text: string; row: string | null; api: boolean }>(`
        const api = typeof CSS !== 'undefined' && !!CSS.highlights;
        const range = api ? [...(CSS.highlights.get('find-current') ?? [])][0] : null;
        return {
          api,
          text: range ? range.toString() : '',
          row: range ? range.startContainer.parentElement.closest('[data-row-key]')?.dataset.rowKey ?? null : null,
        };`);
    const first = await waitFor('the current match marked', async () => {
      const c = await current();
      return c.text === '보고서' ? c : null;
    });
    assert.equal(first.api, true, 'this web view has the highlight API');
    pressKeys('Return');
    await waitFor('the second match', async () => (await count()) === '2 / 2');
    const second = await waitFor('the second match marked', async () => {
      const c = await current();
      return c.text === '보고서' && c.row !== first.row ? c : null;
    });
    assert.notEqual(second.row, first.row, 'Enter moved to the older message');
    pressKeys('Escape');
    await waitFor('the bar closed', () => app.eval<boolean>(`return !document.querySelector('[data-find-bar]')`));
    assert.equal((await current()).text, '', 'no match stays marked');
  });

  test('Ctrl+K opens a room by its initial consonants', async () => {
    pressKeys('ctrl+k');
    await waitFor('the switcher', () =>
      app.eval<boolean>(`return !!document.querySelector('[data-room-switcher] input')`),
    );
    await app.type('[data-room-switcher] input', 'ㄱㅁㅈ');
    await waitFor('김민지 first', () =>
      app.eval<boolean>(
        `return document.querySelector('[data-room-switcher] [aria-selected="true"]')?.dataset.switcherRoom === 'c-minji'`,
      ),
    );
    pressKeys('Return');
    await waitFor('the room 김민지', () =>
      app.eval<boolean>(
        `return !document.querySelector('[data-room-switcher]') && document.querySelector('[data-room-header]')?.textContent.includes('김민지')`,
      ),
    );
  });
});
