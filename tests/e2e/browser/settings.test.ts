import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { closedPort, localStorageOf, startHarness, type Harness, type OpenOptions } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

let h: Harness;
/** The page's token (the app renews it at start) and a second sign-in for checking the service. */
let token = '';
let checkToken = '';

before(async () => {
  h = await startHarness();
});

after(async () => {
  await h?.close();
});

async function api(method: string, path: string, body?: unknown): Promise<{ status: number; body: unknown }> {
  const response = await fetch(`${h.service.apiUrl}${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${checkToken}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, body: text ? (JSON.parse(text) as unknown) : null };
}

async function signIn(): Promise<string> {
  return accessToken(h.service);
}

beforeEach(async () => {
  h.service.hooks.reset();
  token = await signIn();
  checkToken = await signIn();
});

/** Signed in (shared token from the set-up) on one settings tab. */
async function openTab(label: string, options: OpenOptions = {}): Promise<Page> {
  const page = await h.open({ apiUrl: h.service.apiUrl, authToken: token, userId: h.service.demo.id }, options);
  page.on('dialog', (dialog) => void dialog.accept());
  await page.getByRole('navigation', { name: '주 메뉴' }).getByRole('button', { name: '설정' }).click();
  await page.getByRole('heading', { name: '설정' }).waitFor();
  await page.getByRole('navigation', { name: '설정 탭' }).getByRole('button', { name: label, exact: true }).click();
  return page;
}

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });

/**
 * The browser's protected storage (IndexedDB): writes the given slots ("{user}\u0000{name}") and a key for
 * each of their users, then lists every user with a key and every slot.
 */
function secretSlots(page: Page, seed: string[] = []): Promise<string[]> {
  return page.evaluate(
    (slots) =>
      new Promise<string[]>((resolve, reject) => {
        const open = indexedDB.open('orvane-secure', 1);
        open.onupgradeneeded = () => {
          open.result.createObjectStore('keys');
          open.result.createObjectStore('secrets');
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(['keys', 'secrets'], 'readwrite');
          for (const slot of slots) {
            tx.objectStore('secrets').put({ sealed: true }, slot);
            tx.objectStore('keys').put({ key: true }, slot.split('\u0000')[0]);
          }
          const users = tx.objectStore('keys').getAllKeys();
          const secrets = tx.objectStore('secrets').getAllKeys();
          tx.oncomplete = () => {
            db.close();
            resolve([...users.result, ...secrets.result].map(String).sort());
          };
        };
      }),
    seed,
  );
}

/** Nothing a user typed as a secret may be left in local storage. */
async function assertNotStored(page: Page, secret: string) {
  const stored = await localStorageOf(page);
  assert.ok(!JSON.stringify(stored).includes(secret), 'secret kept in local storage');
}

describe('agent tab', () => {
  it('adds a cloud environment, starts and stops the agent in the cloud', async () => {
    const page = await openTab('바네');
    const hana = page.locator('[data-vane="v-hana"]');
    await hana.getByText('꺼짐').waitFor();
    // The seeded team agent belongs to a team the demo user owns.
    await page.locator('[data-vane="v-dal"]').getByText('팀 · 오르베인 스튜디오').waitFor();

    await button(page, '+ 클라우드 추가').click();
    const editor = page.getByRole('dialog', { name: '실행 환경 추가' });
    assert.equal(await editor.getByRole('button', { name: /내 PC/ }).isDisabled(), true);
    await editor.getByLabel('이름').fill('야간 서버');
    await editor.getByLabel('성능 등급').selectOption('nano');
    await button(editor as unknown as Page, '저장').click();
    await page.locator('[aria-label="실행 환경"]').getByText('야간 서버').waitFor();

    // Two cloud profiles: the start asks which one.
    await hana.getByRole('button', { name: '클라우드 켜기' }).click();
    await hana.getByRole('menuitem', { name: /야간 서버/ }).click();
    await hana.getByText('클라우드에서 실행 중').waitFor();
    await hana.getByRole('button', { name: '클라우드 끄기' }).click();
    await hana.getByText('꺼짐').waitFor();
    const starts = h.service.hooks.requests({ method: 'POST', path: '/api/vanes/v-hana/start' });
    assert.equal(starts.length, 1);
  });

  it('connects an own AI key that is never kept or shown afterwards', async () => {
    const page = await openTab('바네');
    await button(page, '내 AI 계정 연결 관리').click();
    const dialog = page.getByRole('dialog', { name: '내 AI 계정 연결' });
    await dialog.getByText('이미 Claude 키가 연결돼 있어요. 새 키를 넣으면 교체됩니다.').waitFor();
    await dialog.getByRole('button', { name: /GPT/ }).click();
    const secret = 'sk-e2e-secret-0123456789';
    await dialog.getByLabel('API 키').fill(`  ${secret}  `);
    assert.equal(await dialog.getByLabel('API 키').getAttribute('type'), 'password');
    await button(dialog as unknown as Page, '연결하고 전환').click();
    await dialog.waitFor({ state: 'detached' });
    const providers = await api('GET', 'user/ai-providers');
    assert.deepEqual(providers.body, ['claude', 'gpt']);
    await assertNotStored(page, secret);
    assert.ok(!(await page.content()).includes(secret), '!(await page.content()).includes(secret)');
  });
});

describe('profile tab', () => {
  it('changes the name, the picture and the password', async () => {
    const page = await openTab('프로필');
    await page.getByRole('button', { name: '이름 수정' }).click();
    await page.locator('input:focus').fill('  새 이름  ');
    await page.locator('input:focus').press('Enter');
    await page.getByText('새 이름', { exact: true }).waitFor();

    await page.locator('input[type="file"]').setInputFiles({
      name: 'me.png',
      mimeType: 'image/png',
      buffer: Buffer.from('89504e470d0a1a0a', 'hex'),
    });
    await page.locator('img[src*="/api/files/"]').waitFor();

    await button(page, '비밀번호 변경').click();
    await page.getByLabel('현재 비밀번호').fill(h.service.demo.password);
    await page.getByLabel('새 비밀번호 (8자 이상)').fill('short77');
    await page.getByLabel('새 비밀번호 확인').fill('short77');
    assert.equal(await button(page, '저장').isDisabled(), true);
    await page.getByLabel('새 비밀번호 (8자 이상)').fill('new-password-1');
    await page.getByLabel('새 비밀번호 확인').fill('new-password-2');
    await page.getByText('새 비밀번호가 서로 달라요.').waitFor();
    await page.getByLabel('새 비밀번호 확인').fill('new-password-1');
    await page.getByLabel('새 비밀번호 확인').press('Enter');
    await page.getByText('비밀번호를 바꿨어요. 다음 로그인부터 새 비밀번호를 쓰세요.').waitFor();
    const login = await fetch(`${h.service.apiUrl}auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email: h.service.demo.email, password: 'new-password-1' }),
    });
    assert.equal(login.status, 200);
    await assertNotStored(page, 'new-password-1');
  });
});

describe('team tab', () => {
  it('creates a team, invites by e-mail and changes a role', async () => {
    const page = await openTab('팀 관리');
    await page.getByText('오르베인 스튜디오').waitFor();
    await page.getByRole('button', { name: '팀 만들기' }).first().click();
    const create = page.getByRole('dialog', { name: '팀 만들기' });
    await create.getByPlaceholder('예: 오르바네 마케팅팀').fill('  디자인팀 ');
    await button(create as unknown as Page, '팀 만들기').click();
    await page.getByText('팀을 만들었어요. 팀원을 초대해 보세요.').waitFor();
    await page.getByRole('button', { name: /디자인팀/ }).click();
    await page.getByText('멤버 1').waitFor();

    const invite = page.getByPlaceholder('이메일 주소 (쉼표로 여러 명)');
    await invite.fill('junho@orvane.dev;  new@example.org,,bad');
    await invite.press('Enter');
    await page.getByText('junho@orvane.dev — 팀에 합류했어요').waitFor();
    await page.getByText('new@example.org — 초대 메일 발송').waitFor();
    await page.getByText('멤버 2').waitFor();

    const junho = page.locator('[data-member="u-junho"]');
    await junho.getByRole('button', { name: '관리자로 지정' }).click();
    await junho.getByRole('button', { name: '멤버로 변경' }).waitFor();

    await page.getByRole('button', { name: '최대 인원 변경' }).click();
    await page.locator('input[type="number"]').fill('0');
    await button(page, '저장').click();
    await page.getByText('올바른 인원 수를 입력해 주세요.').waitFor();
  });

  it('shares a learned skill with a team from the capabilities tab', async () => {
    const page = await openTab('할 수 있는 일');
    await page.getByLabel('할 수 있는 일 검색').fill('보고서');
    const card = page.locator('[data-capability="주간 보고서 작성"]');
    await card.getByRole('button', { name: '개인' }).click();
    await card.getByRole('menuitemradio', { name: '팀과 공유 — 오르베인 스튜디오' }).click();
    await card.getByRole('button', { name: '팀 오르베인 스튜디오' }).waitFor();
    const list = (await api('GET', 'capabilities')).body as { items: { id?: string; scope?: string }[] };
    assert.equal(list.items.find((i) => i.id === 'skill-report')?.scope, 'team');
  });
});

describe('data sources tab', () => {
  it('connects a preset with a pasted key and an OAuth server through the login page', async () => {
    const page = await openTab('데이터 소스');
    await page.locator('[data-preset="public-data"]').getByRole('button').first().click();
    const dialog = page.getByRole('dialog', { name: /공공데이터/ });
    const key = 'public-key-1234';
    await dialog.getByLabel('인증키 붙여넣기').fill(' public-\tkey-12\n34 ');
    assert.equal(await dialog.getByLabel('인증키 붙여넣기').inputValue(), key);
    await button(dialog as unknown as Page, '연결 테스트').click();
    await dialog.getByText('연결됐어요').waitFor();
    await dialog.getByText('“올해 서울 인구 통계 알려 줘”').waitFor();
    await button(dialog as unknown as Page, '완료').click();
    await page.locator('[data-connection="public-data"]').getByText('키 저장됨').waitFor();
    await assertNotStored(page, key);

    await page.getByRole('button', { name: /직접 연결 \(고급\)/ }).click();
    await page.getByPlaceholder('예: dart').fill('calendar');
    await page.getByLabel('서버 주소 (URL)').fill('https://mcp.example.org/calendar');
    await button(page, 'OAuth 로그인').click();
    const popupOpened = page.waitForEvent('popup');
    await button(page, '브라우저로 로그인 연결').click();
    const popup = await popupOpened;
    // The seeded "calendar" connection already holds a key: only the new login may count.
    await page.waitForTimeout(2500);
    assert.equal(await page.getByText('MCP 서버가 연결되었습니다.').count(), 0);
    await popup.getByRole('button', { name: '로그인하고 허용' }).click();
    await page.getByText('MCP 서버가 연결되었습니다.').waitFor({ timeout: 8000 });
    await page.locator('[data-connection="calendar"]').getByText('OAuth 연결됨').waitFor();
  });
});

describe('data sources OAuth window', () => {
  it('closes a login window of another origin once the login is seen; an address that cannot open waits for nothing', async () => {
    const loginPort = await closedPort();
    let authorizationUrl = (origin: string) => origin;
    const page = await openTab('데이터 소스', {
      beforeLoad: async (p) => {
        // The login page on an origin of its own, as a real login server is, served by the stand-in.
        await p.context().route(`http://127.0.0.1:${loginPort}/**`, async (route) => {
          const url = new URL(route.request().url());
          url.host = new URL(h.service.url).host;
          await route.fulfill({ response: await route.fetch({ url: url.href }) });
        });
        await p.route('**/mcp/oauth/start', async (route) => {
          const response = await route.fetch();
          const body = (await response.json()) as { authorizationUrl: string };
          const url = new URL(body.authorizationUrl);
          url.host = `127.0.0.1:${loginPort}`;
          await route.fulfill({ response, json: { authorizationUrl: authorizationUrl(url.href) } });
        });
      },
    });
    await page.getByRole('button', { name: /직접 연결 \(고급\)/ }).click();
    await page.getByPlaceholder('예: dart').fill('notes');
    await page.getByLabel('서버 주소 (URL)').fill('https://mcp.example.org/notes');
    await button(page, 'OAuth 로그인').click();

    for (const broken of ['https://login.example/a\nb', `https://login.example/?s=${'x'.repeat(2_000_000)}`]) {
      authorizationUrl = () => broken;
      await button(page, '브라우저로 로그인 연결').click();
      await page.getByText('OAuth 연결 시작에 실패했습니다.').waitFor();
      await button(page, '브라우저로 로그인 연결').waitFor();
      assert.equal(await button(page, '로그인 대기 중...').count(), 0, 'no wait for an address that never opened');
    }

    // An upper-case scheme is still a web address.
    authorizationUrl = (href) => href.replace(/^http:/, 'HTTP:');
    const popupOpened = page.waitForEvent('popup');
    await button(page, '브라우저로 로그인 연결').click();
    const popup = await popupOpened;
    await popup.getByRole('button', { name: '로그인하고 허용' }).click();
    await page.getByText('MCP 서버가 연결되었습니다.').waitFor({ timeout: 8000 });
    if (!popup.isClosed()) await popup.waitForEvent('close', { timeout: 3000 });
    assert.ok(popup.isClosed(), 'the login window is closed after the login');
  });
});

describe('account vault', () => {
  it('saves an entry without ever showing its secret, then deletes it', async () => {
    const page = await openTab('계정 관리');
    await page.locator('[data-entry="vault-mail"]').waitFor();
    await button(page, '계정 추가').click();
    const form = page.getByRole('region', { name: '새 계정 추가' });
    await form.getByPlaceholder('예: 홈택스').fill('홈택스');
    await form.getByPlaceholder('로그인 아이디').fill('me@tax');
    const secret = 'vault-secret-9876';
    await form.getByPlaceholder('비밀번호', { exact: true }).fill(secret);
    await button(form as unknown as Page, '안전하게 저장').click();
    await page.getByText('계정이 안전하게 저장되었습니다.').waitFor();
    const row = page.locator('[data-entry]', { hasText: '홈택스' });
    await row.getByText('••••••••').waitFor();
    assert.ok(!(await page.content()).includes(secret), '!(await page.content()).includes(secret)');
    await assertNotStored(page, secret);

    await row.getByRole('button', { name: '삭제' }).click();
    await button(page.getByRole('dialog') as unknown as Page, '삭제').click();
    await page.getByText('삭제되었습니다.').waitFor();
    await row.waitFor({ state: 'detached' });
  });
});

describe('blocked users', () => {
  it('unblocks a user without reading the list again', async () => {
    const page = await openTab('차단 관리');
    const row = page.locator('[data-blocked="u-spam"]');
    await row.getByText('spam@orvane.dev').waitFor();
    h.service.hooks.clearRequests();
    await row.getByRole('button', { name: '해제' }).click();
    await page.getByText('차단한 사용자가 없어요.').waitFor();
    assert.equal(h.service.hooks.requests({ method: 'GET', path: '/api/user/blocks' }).length, 0);
    assert.deepEqual((await api('GET', 'user/blocks')).body, []);
  });
});

describe('account deletion', () => {
  it('needs the typed word, then forgets the account and signs out', async () => {
    const page = await openTab('프로필');
    await page.evaluate(() => {
      localStorage.setItem('selectedChatId', 'c-1');
      localStorage.setItem('chat-order', '["c-1"]');
    });
    // Entries of this user (rooms listed or not) and one of another user, in the browser's protected storage.
    const user = h.service.demo.id;
    const seeded = await secretSlots(page, [
      `${user}\u0000vane_config_a`,
      `${user}\u0000vane_config_gone`,
      'u-other\u0000vane_config_a',
    ]);
    assert.equal(seeded.length, 5, 'two users with a key and three entries');
    await page.locator('[aria-label="계정 삭제"]').getByRole('button', { name: '계정 삭제' }).click();
    const dialog = page.getByRole('dialog', { name: '계정을 삭제할까요?' });
    const confirm = dialog.getByRole('button', { name: '계정 삭제' });
    await dialog.getByPlaceholder('삭제').fill('삭 제');
    assert.equal(await confirm.isDisabled(), true);
    await dialog.getByPlaceholder('삭제').fill('  삭제 ');
    await confirm.click();
    await page.getByLabel('이메일').waitFor();
    const stored = await localStorageOf(page);
    for (const key of ['authToken', 'selectedChatId', 'chat-order']) assert.equal(stored[key], undefined, key);
    // Every sign-in of the account ended with it.
    assert.equal((await api('GET', 'user/me')).status, 401);
    assert.deepEqual(await secretSlots(page), ['u-other', 'u-other\u0000vane_config_a']);
  });
});
