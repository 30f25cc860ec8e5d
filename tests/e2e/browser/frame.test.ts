import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { backgroundOf, localStorageOf, startHarness, tokenRenewed, type Harness } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

let h: Harness;
let token: string;

before(async () => {
  h = await startHarness();
});

after(async () => {
  await h?.close();
});

beforeEach(async () => {
  h.service.hooks.reset();
  token = await accessToken(h.service);
});

const LIGHT_PAPER = 'rgb(251, 251, 252)';
const DARK_PAPER = 'rgb(11, 11, 17)';
const LIGHT_RAIL = 'rgb(244, 243, 247)';
const DARK_RAIL = 'rgb(14, 13, 21)';

async function signedIn(storage: Record<string, string> = {}, colorScheme: 'light' | 'dark' = 'light'): Promise<Page> {
  const page = await h.open({ apiUrl: h.service.apiUrl, authToken: token, ...storage }, { colorScheme });
  await page.getByTestId('avatar').waitFor();
  await tokenRenewed(page, token);
  return page;
}

describe('palettes', () => {
  for (const [name, storage, scheme, paper, rail] of [
    ['stored dark', { theme: 'dark' }, 'light', DARK_PAPER, DARK_RAIL],
    ['stored light on a dark system', { theme: 'light' }, 'dark', LIGHT_PAPER, LIGHT_RAIL],
    ['system, dark', {}, 'dark', DARK_PAPER, DARK_RAIL],
    ['system, light', { theme: 'system' }, 'light', LIGHT_PAPER, LIGHT_RAIL],
  ] as const) {
    it(`draws the ${name} palette`, async () => {
      const page = await signedIn(storage, scheme);
      assert.equal(await backgroundOf(page, '.content'), paper);
      assert.equal(await backgroundOf(page, '.rail'), rail);
      assert.equal(await backgroundOf(page, '.title-strip'), rail);
    });
  }

  it('switches from the settings view at once and keeps the choice', async () => {
    const page = await signedIn({}, 'light');
    await page.getByRole('button', { name: '설정', exact: true }).click();
    await page.getByRole('button', { name: '다크' }).click();
    assert.equal(await backgroundOf(page, '.rail'), DARK_RAIL);
    assert.equal(await page.getByRole('button', { name: '다크' }).getAttribute('aria-pressed'), 'true');
    assert.equal((await localStorageOf(page)).theme, 'dark');
    await page.reload();
    await page.getByTestId('avatar').waitFor();
    assert.equal(await backgroundOf(page, '.rail'), DARK_RAIL);
    await page.getByRole('button', { name: '설정', exact: true }).click();
    await page.getByRole('button', { name: '라이트' }).click();
    assert.equal(await backgroundOf(page, '.rail'), LIGHT_RAIL);
  });

  it('keeps the login screen in its fixed colour in both palettes', async () => {
    for (const theme of ['light', 'dark']) {
      const page = await h.open({ apiUrl: h.service.apiUrl, theme });
      await page.getByText('AI가 함께하는 메신저').waitFor();
      assert.equal(await backgroundOf(page, '.login'), 'rgb(110, 74, 224)');
    }
  });
});

describe('views and navigation', () => {
  it('switches views by the rail and by the navigation event', async () => {
    const page = await signedIn();
    await page.getByRole('button', { name: '지식' }).click();
    assert.equal(await page.getByRole('button', { name: '지식' }).getAttribute('aria-current'), 'page');
    await page.getByRole('region', { name: '지식' }).waitFor();
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('orvane:navigate', { detail: { view: 'chat' } })));
    await page.getByRole('region', { name: '채팅' }).waitFor();
    await page.evaluate(() =>
      window.dispatchEvent(new CustomEvent('orvane:navigate', { detail: { view: 'settings' } })),
    );
    await page.getByRole('region', { name: '채팅' }).waitFor();
    await page.getByRole('button', { name: '계정 관리' }).click();
    await page.getByRole('region', { name: '계정 관리' }).waitFor();
    await page.getByTestId('avatar').click();
    await page.getByRole('menuitem', { name: '내 프로필' }).click();
    await page.getByRole('button', { name: '비밀번호 변경' }).waitFor();
    assert.equal(await page.getByRole('menu').count(), 0);
  });
});

describe('error reports', () => {
  it('reports an uncaught failure once, with its context', async () => {
    h.service.hooks.clearClientErrors();
    const page = await signedIn();
    await page.evaluate(() => {
      for (let i = 0; i < 2; i++) {
        setTimeout(() => {
          throw new RangeError('e2e failure');
        });
      }
      void Promise.reject(new Error('e2e rejection'));
    });
    let reports = h.service.hooks.clientErrors();
    for (let i = 0; i < 100 && reports.length < 2; i++) {
      await page.waitForTimeout(50);
      reports = h.service.hooks.clientErrors();
    }
    await page.waitForTimeout(200);
    reports = h.service.hooks.clientErrors();
    for (const record of reports) {
      assert.equal(record.hadAuthorization, true);
      assert.equal(record.userId, h.service.demo.id);
    }
    const byMessage = new Map(
      reports.map((r) => [String((r.report as { message?: unknown }).message), r.report as Record<string, unknown>]),
    );
    assert.equal(reports.length, 2, JSON.stringify(reports));
    const uncaught = byMessage.get('RangeError: e2e failure');
    const rejected = byMessage.get('Error: e2e rejection');
    assert.ok(uncaught && rejected, JSON.stringify(reports));
    assert.equal(uncaught.platform, 'desktop');
    assert.equal(uncaught.appVersion, 'dev');
    assert.match(String(uncaught.os), /Mozilla/);
    assert.equal((uncaught.context as Record<string, unknown>).source, 'window.error');
    assert.equal((uncaught.context as Record<string, unknown>).href, '/');
    assert.equal((rejected.context as Record<string, unknown>).source, 'unhandledrejection');
  });
});
