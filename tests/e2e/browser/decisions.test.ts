import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { localStorageOf, startHarness, tokenRenewed, type Harness } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

let h: Harness;

before(async () => {
  h = await startHarness();
});

after(async () => {
  await h?.close();
});

beforeEach(() => {
  h.service.hooks.reset();
  h.service.hooks.clearRequests();
});

async function tokenFor(email: string): Promise<string> {
  return accessToken(h.service, email);
}

async function signedIn(email = h.service.demo.email, storage: Record<string, string> = {}): Promise<Page> {
  const token = await tokenFor(email);
  const page = await h.open({ apiUrl: h.service.apiUrl, authToken: token, ...storage });
  // The start-up renewal reconnects the real-time connection, so it comes first.
  await tokenRenewed(page, token);
  // Tall enough that the work-request stack (bottom right) leaves the header's menus free.
  await page.setViewportSize({ width: 1400, height: 1300 });
  await page.locator('[data-room-header], [data-chat-screen]').first().waitFor();
  return page;
}

async function until<T>(read: () => T | Promise<T>, ok: (value: T) => boolean, what: string): Promise<T> {
  for (let i = 0; i < 400; i++) {
    const value = await read();
    if (ok(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  throw new Error(`timed out: ${what}`);
}

interface Sent {
  method: string;
  path: string;
  body: unknown;
}

/** What the page asks the service for, with bodies (the service's own log has none). */
function recordRequests(page: Page): Sent[] {
  const sent: Sent[] = [];
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (!url.pathname.startsWith('/api/')) return;
    const text = request.postData();
    let body: unknown = null;
    try {
      body = text ? JSON.parse(text) : null;
    } catch {
      body = text;
    }
    sent.push({ method: request.method(), path: url.pathname, body });
  });
  return sent;
}

const requests = (method: string, path: string) => h.service.hooks.requests({ method, path });
const header = (page: Page) => page.locator('[data-room-header]');

async function openRoom(page: Page, name: string) {
  await page.locator('[data-room-row]').filter({ hasText: name }).first().click();
  await header(page).getByText(name, { exact: true }).first().waitFor();
  await header(page).getByText('연결됨').waitFor();
}

describe('approvals and work requests', () => {
  it('answers an approval with and without remembering it', async () => {
    const page = await signedIn(h.service.demo.email, { selectedChatId: 'c-minji' });
    await until(
      () => h.service.hooks.connections().length,
      (n) => n > 0,
      'connected',
    );
    const request = (requestId: string, extra: Record<string, unknown> = {}) => ({
      requestId,
      vaneId: 'v-hana',
      conversationId: 'c-hana-research',
      action: '고객에게 메일 보내기',
      binding: { 수신자: 'client@example.com' },
      createdAt: new Date().toISOString(),
      ...extra,
    });
    h.service.hooks.emitToUser(
      h.service.demo.id,
      'approval:request',
      request('ap-1', { argsHash: 'h-1', skillId: 'mail' }),
    );
    const card = page.locator('[data-approval-card="ap-1"]');
    await card.waitFor();
    await card.getByText('하나 › 자료 조사').waitFor();
    await card.getByLabel('다음부터 물어보지 않고 진행 (30일)').check();
    await card.getByText('똑같은 요청만 (수신자·경로·명령까지 동일)').waitFor();
    await card.getByRole('button', { name: '승인' }).click();
    await card.waitFor({ state: 'detached' });
    const answered = await until(
      () => h.service.hooks.receivedEvents({ event: 'approval:respond' }),
      (list) => list.length === 1,
      'approval answer',
    );
    assert.deepEqual(answered[0].payload, {
      requestId: 'ap-1',
      vaneId: 'v-hana',
      approved: true,
      remember: true,
      action: '고객에게 메일 보내기',
      skillId: 'mail',
      conversationId: 'c-hana-research',
      argsHash: 'h-1',
      rememberScope: 'exact',
    });

    h.service.hooks.emitToUser(h.service.demo.id, 'approval:request', request('ap-2'));
    const second = page.locator('[data-approval-card="ap-2"]');
    await second.getByLabel('다음부터 물어보지 않고 진행 (30일)').check();
    await second.getByText('이 종류의 작업 전부 (이 방에서)').waitFor();
    await second.getByRole('button', { name: '거부' }).click();
    const rejected = await until(
      () => h.service.hooks.receivedEvents({ event: 'approval:respond' }),
      (list) => list.length === 2,
      'rejection',
    );
    assert.deepEqual(rejected[1].payload, { requestId: 'ap-2', vaneId: 'v-hana', approved: false });
  });

  it('decides teammates’ work requests three at a time', async () => {
    const page = await signedIn();
    const stack = page.locator('[data-work-requests]');
    // Requests already waiting show folded, clear of the content.
    await stack.getByRole('button', { name: '팀원 요청 5건 보기' }).click();
    await stack.getByText('외 2건의 요청이 더 있어요').waitFor();
    assert.equal(await stack.locator('[data-work-request]').count(), 3);
    await stack.locator('[data-work-request="wr-1"]').getByRole('button', { name: '승인' }).click();
    await stack.getByText('외 1건의 요청이 더 있어요').waitFor();
    await stack.locator('[data-work-request="wr-4"]').waitFor();
    await stack.locator('[data-work-request="wr-2"]').getByRole('button', { name: '거절' }).click();
    await until(
      () => requests('POST', '/api/work-requests/wr-2/reject').length,
      (n) => n === 1,
      'reject sent',
    );
    assert.equal(requests('POST', '/api/work-requests/wr-1/approve').length, 1);
  });
});

describe('tasks and agent-built screens', () => {
  it('opens a task from the room panel, runs an action and a form, and approves the task', async () => {
    const page = await signedIn(h.service.demo.email, { roomPanelOpen: '1', selectedChatId: 'c-hana' });
    const sent = recordRequests(page);
    const panel = page.locator('[data-room-panel="c-hana"]');
    await panel.getByText('영업 현황판 만들기').click();
    const detail = page.locator('[data-task-detail="task-sales"]');
    await detail.getByText('승인 필요').waitFor();
    await detail.getByText('리드 목록').first().waitFor();
    await detail.getByText('김하늘').first().waitFor();
    // The unsafe address of a row is plain text, and so is the unsafe output link.
    assert.equal(await detail.locator('[data-output-card="WEBSITE"]').getByText('열기').count(), 0);

    const dataCalls = () => requests('POST', '/api/workspace/data').length;
    const before = dataCalls();
    await detail.getByRole('button', { name: '리드 추가' }).click();
    const dialog = page.getByRole('dialog', { name: '새 리드' });
    await dialog.getByLabel('이름').fill('김하늘');
    await dialog.getByRole('button', { name: '추가' }).click();
    // Refused: the dialog stays with what was typed.
    await dialog.getByText('김하늘 님은 이미 목록에 있어요.').waitFor();
    assert.equal(await dialog.getByLabel('이름').inputValue(), '김하늘');
    await dialog.getByLabel('이름').fill('한별');
    await dialog.getByRole('button', { name: '추가' }).click();
    await dialog.waitFor({ state: 'detached' });
    await detail.getByText('한별 님을 리드에 추가했어요.').waitFor();
    await detail.getByText('한별').first().waitFor();
    assert.ok(dataCalls() > before, 'the named table was fetched again');

    await detail.getByRole('button', { name: '주간 보고 보내기' }).click();
    await page.getByRole('dialog', { name: '확인' }).getByRole('button', { name: '취소' }).click();
    assert.equal(sent.filter((r) => JSON.stringify(r.body).includes('report.send')).length, 0);
    const added = sent.find((r) => r.path === '/api/workspace/action' && JSON.stringify(r.body).includes('한별'));
    assert.deepEqual(added?.body, {
      taskId: 'task-sales',
      skill: 'leads.add',
      params: { name: '한별', email: '', amount: '', stage: '', memo: '', vip: false, due: '' },
    });

    await detail.getByRole('button', { name: '승인', exact: true }).last().click();
    await until(
      () => requests('POST', '/api/tasks/task-sales/approve').length,
      (n) => n === 1,
      'task approved',
    );
    await detail.waitFor({ state: 'detached' });
  });
});

describe('new conversations', () => {
  it('creates a people room with an invitation', async () => {
    const page = await signedIn();
    const sent = recordRequests(page);
    await page.getByRole('button', { name: '새 채팅 시작' }).click();
    await page.getByRole('menuitem', { name: /새 채팅방/ }).click();
    const dialog = page.getByRole('dialog', { name: '새 채팅방 만들기' });
    await dialog.getByPlaceholder('이름 또는 이메일로 검색').fill('이준');
    await dialog.getByText('junho@orvane.dev').click();
    await dialog.getByRole('button', { name: '이메일' }).click();
    const email = dialog.getByLabel('이메일 주소');
    await email.fill('guest@example.com');
    await email.press('Enter');
    await email.fill('guest@example.com');
    await email.press('Enter');
    await dialog.getByText('이미 추가된 이메일입니다').waitFor();
    await dialog.getByPlaceholder('예: 프로젝트 팀, 마케팅 부서').fill('  출시 준비  ');
    await dialog.getByRole('button', { name: '1명 초대' }).click();
    await dialog.waitFor({ state: 'detached' });
    const invites = await until(
      () => sent.filter((r) => r.path.endsWith('/invite/email')),
      (l) => l.length === 1,
      'invitation sent',
    );
    const created = sent.filter((r) => r.method === 'POST' && r.path === '/api/conversations');
    assert.deepEqual(created[0].body, { type: 'CHAT', title: '출시 준비', memberIds: ['u-junho'] });
    assert.deepEqual(invites[0].body, { emails: ['guest@example.com'] });
    await header(page).getByText('출시 준비', { exact: true }).first().waitFor();
  });

  it('runs the first-agent wizard on the service’s AI and with the user’s own key', async () => {
    const page = await signedIn('minji@orvane.dev');
    const sent = recordRequests(page);
    const start = async () => {
      await page.getByRole('button', { name: '새 채팅 시작' }).click();
      await page.getByRole('menuitem', { name: /AI 바네와 대화/ }).click();
      return page.getByRole('dialog', { name: 'AI 바네와 대화' });
    };
    let wizard = await start();
    await wizard.getByRole('button', { name: '시작하기' }).click();
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByRole('button', { name: /직접 설정/ }).click();
    await wizard.getByLabel('처리 속도 (코어)').fill('0');
    await wizard.getByLabel('작업 용량 (GB)').fill('2');
    assert.equal(await wizard.getByRole('button', { name: '다음' }).isDisabled(), true);
    await wizard.getByLabel('처리 속도 (코어)').fill('0.5');
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByText('요금 확인').waitFor();
    await wizard.getByRole('button', { name: '바네 시작하기' }).click();
    await wizard.waitFor({ state: 'detached' });
    const agents = await until(
      () => sent.filter((r) => r.method === 'POST' && r.path === '/api/vanes'),
      (l) => l.length === 1,
      'agent created',
    );
    assert.deepEqual(agents[0].body, {
      name: '바네',
      type: 'BASIC',
      config: { runtime: 'container', containerTier: 'custom', customCPU: 0.5, customRAM: 2, aiAccount: 'orvane' },
    });
    await until(
      () => requests('POST', '/api/conversations').length,
      (n) => n === 1,
      'room created',
    );

    // The second agent room goes through the picker; a new account without agents sees the wizard again.
    const fresh = await signedIn('junho@orvane.dev');
    const freshSent = recordRequests(fresh);
    await fresh.getByRole('button', { name: '새 채팅 시작' }).click();
    await fresh.getByRole('menuitem', { name: /AI 바네와 대화/ }).click();
    wizard = fresh.getByRole('dialog', { name: 'AI 바네와 대화' });
    await wizard.getByRole('button', { name: '시작하기' }).click();
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByRole('button', { name: /본인 AI 계정/ }).click();
    await wizard.getByRole('button', { name: '다음' }).click();
    await wizard.getByRole('button', { name: /GPT \(OpenAI\)/ }).click();
    await wizard.getByText('이 브라우저에 암호화해 보관하고').waitFor();
    await wizard.getByRole('button', { name: /GPT-5.6 Terra/ }).click();
    await wizard.getByPlaceholder('GPT API 키').fill('  sk-test-browser-key  ');
    await wizard.getByRole('button', { name: '바네 시작하기' }).click();
    await wizard.waitFor({ state: 'detached' });
    const created = await until(
      () => freshSent.filter((r) => r.method === 'POST' && r.path === '/api/vanes'),
      (l) => l.length === 1,
      'agent created',
    );
    assert.equal((created[0].body as { config: { apiKey: string } }).config.apiKey, 'sk-test-browser-key');
    await header(fresh).getByText('연결됨').waitFor();

    // The key is kept encrypted, never in local storage, and goes with every message.
    assert.ok(
      !JSON.stringify(await localStorageOf(fresh)).includes('sk-test-browser-key'),
      "!JSON.stringify(await localStorageOf(fresh)).includes('sk-test-browser-key')",
    );
    const stored = await fresh.evaluate(
      () =>
        new Promise<string>((resolve) => {
          const open = indexedDB.open('orvane-secure');
          open.onerror = () => resolve('no database');
          open.onsuccess = () => {
            try {
              const all = open.result.transaction('secrets').objectStore('secrets').getAll();
              all.onerror = () => resolve('unreadable');
              all.onsuccess = () =>
                resolve(
                  JSON.stringify(all.result.map((r: { data: ArrayBuffer }) => Array.from(new Uint8Array(r.data)))),
                );
            } catch (error) {
              resolve(`no secrets: ${String(error)}`);
            }
          };
        }),
    );
    assert.ok(stored.startsWith('[[') && !stored.includes('sk-test'), stored.slice(0, 80));
    // Until the connection has moved to a WebSocket, Socket.IO sends over long-polling posts.
    const frames: string[] = [];
    fresh.on('websocket', (ws) => ws.on('framesent', (frame) => frames.push(String(frame.payload))));
    fresh.on('request', (request) => {
      if (request.method() === 'POST' && request.url().includes('transport=polling'))
        frames.push(request.postData() ?? '');
    });
    const beforeReload = (await localStorageOf(fresh)).authToken;
    await fresh.reload();
    await tokenRenewed(fresh, beforeReload);
    await header(fresh).getByText('바네와 대화', { exact: true }).first().waitFor();
    await header(fresh).getByText('연결됨').waitFor();
    await fresh.locator('[data-composer] textarea').fill('안녕');
    await fresh.locator('[data-composer] textarea').press('Enter');
    const messages = await until(
      () => h.service.hooks.receivedEvents({ event: 'send_message' }),
      (l) => l.length === 1,
      'message sent',
    );
    // The service's own log masks the key; the frame on the wire carries it.
    assert.deepEqual((messages[0].payload as { vaneConfig: unknown }).vaneConfig, {
      apiKey: '***',
      aiProvider: 'gpt',
      model: 'gpt-5.6-terra',
    });
    // The browser reports what it sent a little after the service has it.
    const frame = await until(
      () => frames.find((f) => f.includes('send_message')),
      (f) => f !== undefined,
      'the sent frame seen',
    );
    assert.ok(
      frame?.includes('"vaneConfig":{"apiKey":"sk-test-browser-key","aiProvider":"gpt","model":"gpt-5.6-terra"}'),
      `the frame on the wire carries the key: ${frame?.slice(0, 200)}`,
    );
  });
});

describe('room menus', () => {
  it('blocks from the members menu and leaves a people room', async () => {
    const page = await signedIn();
    await openRoom(page, '프로젝트 팀');
    await header(page).getByRole('button', { name: '대화 상대 관리' }).click();
    const menu = page.locator('[data-members-menu]');
    const member = menu.locator('[data-member="u-junho"]');
    await member.getByRole('button', { name: '차단' }).click();
    await menu.getByText('이준호 님을 차단할까요?').waitFor();
    await menu.getByRole('button', { name: '차단', exact: true }).last().click();
    await until(
      () => requests('POST', '/api/user/u-junho/block').length,
      (n) => n === 1,
      'blocked',
    );
    await menu.getByRole('button', { name: '대화방 나가기' }).click();
    await menu.getByText('이 대화방을 나갈까요? 나가면 이전 대화를 다시 볼 수 없어요.').waitFor();
    await menu.getByRole('button', { name: '나가기', exact: true }).click();
    await until(
      () => requests('POST', '/api/conversations/c-team/leave').length,
      (n) => n === 1,
      'left',
    );
    await page.locator('[data-room-row]').filter({ hasText: '프로젝트 팀' }).waitFor({ state: 'detached' });
  });

  it('changes the runtime of a room and saves nothing when nothing changed', async () => {
    const page = await signedIn();
    const sent = recordRequests(page);
    await openRoom(page, '달 · 주간 업무');
    await header(page).getByTitle('AI 바네 설정').click();
    let dialog = page.getByRole('dialog', { name: '바네 실행 환경 선택' });
    await dialog.locator('[data-profile]').first().waitFor();
    await dialog.getByRole('button', { name: '저장' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(requests('PATCH', '/api/conversations/c-dal/metadata').length, 0);

    await header(page).getByTitle('AI 바네 설정').click();
    dialog = page.getByRole('dialog', { name: '바네 실행 환경 선택' });
    const unchecked = dialog.locator('[data-profile]:not(:has(input:checked))').first();
    const target = await unchecked.getAttribute('data-profile');
    await unchecked.click();
    await dialog.getByRole('button', { name: '저장' }).click();
    await dialog.waitFor({ state: 'detached' });
    const saved = await until(
      () => sent.filter((r) => r.method === 'PATCH' && r.path === '/api/conversations/c-dal/metadata'),
      (l) => l.length === 1,
      'saved',
    );
    assert.deepEqual(saved[0].body, { runtimeProfileId: target });
  });
});
