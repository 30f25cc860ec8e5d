// The real app signs in to the development service from its own origin.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startDevService, type DevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { requireDisplay } from '../lib/x11.ts';

describe('desktop sign-in', { skip: requireDisplay() }, () => {
  let service: DevService;
  let app: DesktopApp;

  before(async () => {
    service = await startDevService({ port: 0, testHooks: true });
    app = await DesktopApp.launch(makeHome('session'));
  });
  after(async () => {
    await app?.quit();
    await service?.close();
  });

  test('signs in and shows the main layout, and stays signed in after a reload', async () => {
    await app.reloadWith({ apiUrl: service.apiUrl });
    await app.signIn(service.demo.email, service.demo.password);
    assert.equal(await app.eval(`return document.querySelector('[data-testid=avatar]').textContent.trim()`), '데');
    assert.equal(await app.eval(`return localStorage.getItem('userId')`), service.demo.id);

    await app.reloadWith();
    await app.waitForMainLayout();
  });
});
