import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { Page, Route } from 'playwright-core';
import { startHarness, type Harness } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

// The document paints the interface's first screen itself; the script then takes over. Each test holds the
// script back, looks at what the document alone shows, lets it go and looks again.

let h: Harness;
let token: string;

before(async () => {
  h = await startHarness();
  token = await accessToken(h.service);
});

after(async () => {
  await h?.close();
});

/** Requests matching `pattern` wait until the returned function is called. */
async function hold(page: Page, pattern: string | RegExp): Promise<() => void> {
  let release!: () => void;
  const gate = new Promise<void>((resolve) => (release = resolve));
  await page.route(pattern, async (route: Route) => {
    await gate;
    await route.continue();
  });
  return release;
}

// Every frame, the face on screen; consecutive repeats are folded, so the list is what the user saw in order.
// Frames before the first face are left out: on a busy machine the parser may yield while the body is
// still partly read, and that frame is the empty window the app starts with anyway.
// A string, not a function: the test runner's transpiler would name its inner functions with a helper the
// page does not have.
const RECORD_FACES = `
  const seen = (window.__faces = []);
  const shown = (selector) => [...document.querySelectorAll(selector)].some((e) => e.getClientRects().length);
  const frame = () => {
    const face = shown('nav[aria-label="주 메뉴"]') ? 'main'
      : shown('.login') ? 'login'
      : shown('.loading-screen') ? 'loading'
      : 'blank';
    if (document.body && seen.at(-1) !== face && (seen.length > 0 || face !== 'blank')) seen.push(face);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
`;

const facesOf = (page: Page) => page.evaluate(() => (window as unknown as { __faces: string[] }).__faces);
const fromDocument = (page: Page) => page.locator('[data-boot-document]');

/** A still picture once the glyph has loaded; the spinner is stopped at its first frame. */
async function picture(page: Page): Promise<Buffer> {
  await page.waitForFunction(() => [...document.images].every((image) => image.complete));
  return page.screenshot({ animations: 'disabled' });
}

async function openHeld(storage: Record<string, string>, colorScheme: 'light' | 'dark' = 'light') {
  let releaseScript!: () => void;
  const page = await h.open(storage, {
    colorScheme,
    beforeLoad: async (p) => {
      await p.addInitScript(RECORD_FACES);
      releaseScript = await hold(p, /\/renderer\.js$/);
    },
  });
  return { page, releaseScript };
}

describe('signed out', () => {
  for (const scheme of ['light', 'dark'] as const) {
    it(`the document paints the login screen, and the interface's is the same picture (${scheme})`, async () => {
      const { page, releaseScript } = await openHeld({ apiUrl: h.service.apiUrl }, scheme);
      await fromDocument(page).locator('.login').waitFor();
      const early = await picture(page);

      releaseScript();
      await page.locator('form.login__form').waitFor();
      assert.equal(await fromDocument(page).count(), 0, 'the interface replaced the document face');
      const late = await picture(page);
      assert.ok(early.equals(late), 'the login screen looks the same before and after the script');
      assert.deepEqual(await facesOf(page), ['login'], 'no other face in between');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'login-email');
    });
  }

  it('keeps what was typed before the interface took over', async () => {
    const { page, releaseScript } = await openHeld({ apiUrl: h.service.apiUrl });
    const early = fromDocument(page);
    await early.getByLabel('이메일').fill('early@example.com');
    await early.getByLabel('비밀번호', { exact: true }).fill('pw-typed-early');
    // Enter in the document's own screen goes nowhere.
    await early.getByLabel('비밀번호', { exact: true }).press('Enter');

    releaseScript();
    await page.locator('form.login__form').waitFor();
    assert.equal(await page.getByLabel('이메일').inputValue(), 'early@example.com');
    assert.equal(await page.getByLabel('비밀번호', { exact: true }).inputValue(), 'pw-typed-early');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'login-password');
    assert.equal(new URL(page.url()).search, '', 'the page was not sent anywhere');
    assert.equal(await page.getByRole('button', { name: '로그인', exact: true }).isDisabled(), false);
  });
});

describe('signed in', () => {
  it('the document paints the loading face, never the login screen, and the main layout follows', async () => {
    const { page, releaseScript } = await openHeld({ apiUrl: h.service.apiUrl, authToken: token }, 'dark');
    const releaseCheck = await hold(page, /\/api\/auth\/me$/);
    await fromDocument(page).getByRole('status', { name: '불러오는 중' }).waitFor();
    const early = await picture(page);

    releaseScript();
    // The session check is still held: the interface shows its own loading face.
    await page.locator('#root > .app:not([data-boot-document]) .loading-screen').waitFor();
    assert.ok(early.equals(await picture(page)), 'the loading face looks the same before and after the script');

    releaseCheck();
    await page.getByTestId('avatar').waitFor();
    assert.deepEqual(await facesOf(page), ['loading', 'main']);
  });
});

describe('the chat with its parts', () => {
  it('a failed load of the parts says so on the chat screen and its retry brings the chat', async () => {
    let refusing = true;
    let asked = 0;
    const page = await h.open(undefined, {
      // The channels (the chat's parts from another area) fail, as over a dropped connection.
      beforeLoad: async (p) => {
        await p.route(/\/chatSlots-[^/]*\.js$/, (route) => {
          asked += 1;
          return refusing ? route.abort() : route.continue();
        });
      },
    });
    await page.locator('form.login__form').waitFor();
    await page.locator('#login-email').fill(h.service.demo.email);
    await page.locator('#login-password').fill(h.service.demo.password);
    await page.locator('.login__submit').click();
    await page.getByText('화면을 불러오지 못했어요.').waitFor();

    refusing = false;
    const before = asked;
    await page.getByRole('button', { name: '다시 시도' }).click();
    await page.locator('[data-room-row]').first().waitFor();
    assert.ok(asked > before, 'the retry asked for the parts again');
  });
});
