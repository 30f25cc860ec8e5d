import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { closedPort, localStorageOf, signIn, startHarness, type Harness } from './harness.ts';

let h: Harness;

before(async () => {
  h = await startHarness();
});

after(async () => {
  await h?.close();
});

beforeEach(() => h.service.hooks.reset());

const loginButton = (page: Page) => page.getByRole('button', { name: '로그인', exact: true });
const avatar = (page: Page) => page.getByTestId('avatar');

describe('sign-in', () => {
  it('signs in with the demo account and loads the rooms and agents', async () => {
    const page = await h.open();
    const loads: string[] = [];
    page.on('request', (request) => {
      const { pathname } = new URL(request.url());
      if (pathname === '/api/conversations' || pathname === '/api/vanes') loads.push(pathname);
    });
    assert.equal(await page.title(), 'Orvane - AI 메신저');
    assert.equal(await page.locator('html').getAttribute('lang'), 'ko');
    await page.getByText('AI가 함께하는 메신저').waitFor();

    // The button stays disabled until both fields hold something.
    assert.equal(await loginButton(page).isDisabled(), true);
    await page.getByLabel('이메일').fill(h.service.demo.email);
    assert.equal(await loginButton(page).isDisabled(), true);
    await page.getByLabel('비밀번호', { exact: true }).fill(h.service.demo.password);
    assert.equal(await loginButton(page).isDisabled(), false);
    await loginButton(page).click();

    await page.getByRole('navigation', { name: '주 메뉴' }).waitFor();
    assert.equal((await avatar(page).textContent())?.trim(), '데');
    assert.equal(await page.getByRole('button', { name: '채팅', exact: true }).getAttribute('aria-current'), 'page');
    const stored = await localStorageOf(page);
    assert.ok(stored.authToken, 'token stored');
    assert.equal(stored.userId, h.service.demo.id);
    for (let i = 0; i < 100 && new Set(loads).size < 2; i++) await page.waitForTimeout(50);
    assert.deepEqual([...new Set(loads)].sort(), ['/api/conversations', '/api/vanes']);
  });

  it("shows the service's own message when the sign-in is refused", async () => {
    const answer = await fetch(`${h.service.apiUrl}auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: h.service.demo.email, password: 'wrong-password' }),
    });
    const { message } = (await answer.json()) as { message: string };
    assert.ok(message, 'the service explains the refusal');

    const page = await h.open();
    await signIn(page, h.service.demo.email, 'wrong-password');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal((await alert.textContent())?.trim(), message);
    assert.equal(await loginButton(page).isDisabled(), false, 'the form is usable again');
    assert.equal((await localStorageOf(page)).authToken, undefined);
  });

  it('shows the fixed text when the service cannot be reached at sign-in', async () => {
    const page = await h.open({ apiUrl: `http://127.0.0.1:${await closedPort()}/api` });
    await signIn(page, 'someone@example.com', 'secret');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    assert.equal((await alert.textContent())?.trim(), '로그인에 실패했습니다.');
  });
});

describe('start-up', () => {
  it('forgets a token that the service refuses and shows the login screen', async () => {
    const page = await h.open({ apiUrl: h.service.apiUrl, authToken: 'not-a-real-token', userId: 'someone' });
    await loginButton(page).waitFor();
    const stored = await localStorageOf(page);
    assert.equal(stored.authToken, undefined);
    assert.equal(stored.userId, undefined);
    assert.equal(stored.apiUrl, h.service.apiUrl);
  });

  it('keeps the sign-in while the service is unreachable: main layout, avatar "?"', async () => {
    const apiUrl = `http://127.0.0.1:${await closedPort()}/api`;
    const page = await h.open({ apiUrl, authToken: 'kept-token', userId: 'u-1' });
    await page.getByRole('navigation', { name: '주 메뉴' }).waitFor();
    assert.equal((await avatar(page).textContent())?.trim(), '?');
    const stored = await localStorageOf(page);
    assert.equal(stored.authToken, 'kept-token');
    assert.equal(stored.userId, 'u-1');
    await avatar(page).click();
    await page.getByRole('menu').getByText('사용자', { exact: true }).waitFor();
  });

  it('restores a stored sign-in on reload', async () => {
    const page = await h.open();
    await signIn(page, h.service.demo.email, h.service.demo.password);
    await avatar(page).waitFor();
    await page.reload();
    await avatar(page).waitFor();
    assert.equal((await avatar(page).textContent())?.trim(), '데');
  });
});

describe('sign-out', () => {
  it('removes exactly the session and room-order keys', async () => {
    const page = await h.open();
    await signIn(page, h.service.demo.email, h.service.demo.password);
    await avatar(page).waitFor();
    // The open agent room has loaded its tabs (and remembered the open one) before the keys are counted.
    await page.locator('[data-room-tabs]').waitFor();
    await page.evaluate(() => {
      localStorage.setItem('selectedChatId', 'c-1');
      localStorage.setItem('chat-order', '["c-1"]');
      localStorage.setItem('theme', 'light');
      localStorage.setItem('roomPanelOpen', '1');
      localStorage.setItem('room-tab-last:c-1', 'c-2');
    });
    const before = Object.keys(await localStorageOf(page));

    await avatar(page).click();
    const menu = page.getByRole('menu');
    await menu.getByText('데모 사용자').waitFor();
    await menu.getByText(h.service.demo.email).waitFor();
    // A press outside the menu closes it.
    await page.mouse.click(600, 300);
    await menu.waitFor({ state: 'detached' });
    await avatar(page).click();
    await page.getByRole('menuitem', { name: '로그아웃' }).click();

    await loginButton(page).waitFor();
    const after = Object.keys(await localStorageOf(page));
    const removed = before.filter((key) => !after.includes(key)).sort();
    assert.deepEqual(removed, ['authToken', 'chat-order', 'selectedChatId', 'userId']);
    assert.deepEqual(
      after.filter((key) => !before.includes(key)),
      [],
    );
  });
});
