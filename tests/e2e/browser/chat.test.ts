import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { localStorageOf, startHarness, tokenRenewed, type Harness, type OpenOptions } from './harness.ts';
import { accessToken } from '../lib/sign_in.ts';

let h: Harness;
let token: string;

before(async () => {
  h = await startHarness({ agentDelayMs: 120 });
});

after(async () => {
  await h?.close();
});

beforeEach(async () => {
  h.service.hooks.reset();
  token = await accessToken(h.service);
});

async function signedIn(storage: Record<string, string> = {}, options: OpenOptions = {}): Promise<Page> {
  const page = await h.open({ apiUrl: h.service.apiUrl, authToken: token, ...storage }, options);
  await page.locator('[data-room-row]').first().waitFor();
  // The renewal reconnects the real-time connection, so it comes first.
  await tokenRenewed(page, token);
  // Sends need the real-time connection.
  await page.locator('[data-room-header]').getByText('연결됨').waitFor();
  return page;
}

const composer = (page: Page) => page.locator('[data-composer] textarea');
const row = (page: Page, name: string) => page.locator('[data-room-row]').filter({ hasText: name });
const header = (page: Page) => page.locator('[data-room-header]');
const sentMessages = () =>
  h.service.hooks.receivedEvents({ event: 'send_message' }).map((e) => e.payload as Record<string, unknown>);

async function until<T>(read: () => T | Promise<T>, ok: (value: T) => boolean, what: string): Promise<T> {
  for (let i = 0; i < 200; i++) {
    const value = await read();
    if (ok(value)) return value;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  throw new Error(`timed out: ${what}`);
}

const tokenOf = async (page: Page) => (await localStorageOf(page)).authToken;

async function openRoom(page: Page, name: string) {
  await row(page, name).click();
  await header(page).getByText(name, { exact: true }).first().waitFor();
}

describe('room list and opening rooms', () => {
  it('opens the stored room once the list holds it, remembers the choice and groups tabs under their root', async () => {
    const page = await signedIn({ selectedChatId: 'c-dal' });
    await header(page).getByText('달 · 주간 업무', { exact: true }).waitFor();
    const hana = row(page, '하나');
    await hana.getByText('탭 3').waitFor();
    // A tab is not a row of its own.
    assert.equal(await row(page, '자료 조사').count(), 0);
    await hana.click();
    await header(page).getByText('하나', { exact: true }).first().waitFor();
    assert.equal((await localStorageOf(page)).selectedChatId, 'c-hana');
    // The open group is expanded with its tabs; the bar shows the room's tabs.
    await page.locator('[data-tab-row="c-hana-research"]').waitFor();
    await page.locator('[data-room-tab]').nth(2).waitFor();
    assert.equal(await page.locator('[data-room-tab]').count(), 3);

    await page.getByLabel('채팅 검색').fill('배포');
    await page.locator('[data-tab-row="c-hana-release"]').waitFor();
    assert.equal(await page.locator('[data-tab-row]').count(), 1);
    await page.getByLabel('채팅 검색').fill('없는 방');
    await page.getByText('검색 결과 없음').waitFor();
  });

  it('ignores a stored room that is gone and moves rooms with the keyboard, keeping the order', async () => {
    const page = await signedIn({ selectedChatId: 'c-left-long-ago' });
    await until(
      () => header(page).textContent(),
      (t) => Boolean(t?.includes('하나')),
      'first root room opens',
    );
    const before = await page
      .locator('[data-room-row]')
      .evaluateAll((rows) => rows.map((r) => r.getAttribute('data-room-row')));
    const grip = page.locator(`[data-room-row="${before[0]}"] button[title="드래그하여 순서 변경"]`);
    await grip.focus();
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Space');
    const afterOrder = await until(
      () => page.locator('[data-room-row]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-room-row'))),
      (ids) => ids[2] === before[0],
      'room moved two places down',
    );
    assert.deepEqual(afterOrder, [before[1], before[2], before[0], ...before.slice(3)]);
    const stored = JSON.parse((await localStorageOf(page))['chat-order']) as string[];
    assert.deepEqual(
      stored.filter((id) => afterOrder.includes(id)),
      afterOrder,
    );
    await page.reload();
    await page.locator('[data-room-row]').first().waitFor();
    assert.deepEqual(
      await page.locator('[data-room-row]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-room-row'))),
      afterOrder,
    );
  });
});

describe('keyboard and unread counts', () => {
  it('makes the room list one tab stop that the arrow keys move through, windowed rows included', async () => {
    const page = await signedIn({ selectedChatId: 'c-minji' });
    // Short enough that the list draws only some of its rows.
    await page.setViewportSize({ width: 1100, height: 420 });
    const list = page.locator('[data-room-list]');
    const focused = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset.navKey ?? null);
    // From the search field, past the channel section, into the list.
    await page.getByLabel('채팅 검색').focus();
    for (let i = 0; i < 3 && (await focused()) === null; i++) await page.keyboard.press('Tab');
    assert.equal(await list.locator('[tabindex="0"]').count(), 1, 'one tab stop in the list');
    assert.equal(await focused(), 'c-minji', 'the open room is the tab stop');
    await page.keyboard.press('End');
    const last = await until(focused, (key) => key !== null && key !== 'c-minji', 'End moves to the last entry');
    await page.keyboard.press('Home');
    await until(focused, (key) => key !== last, 'Home moves back to the first entry');
    await page.keyboard.press('ArrowDown');
    const second = await until(focused, (key) => key !== null, 'ArrowDown moves one entry');
    await page.keyboard.press('Enter');
    await until(
      () => localStorageOf(page).then((s) => s.selectedChatId),
      (id) => id === second,
      'Enter opens the focused room',
    );
    // Tab leaves the list in one step.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), null, 'Tab leaves the list');
    await page.getByRole('button', { name: '새 채팅 시작' }).click();
    await page.getByRole('menuitem', { name: /새 채팅방/ }).waitFor();
    await page.keyboard.press('Escape');
    await page.getByRole('menuitem', { name: /새 채팅방/ }).waitFor({ state: 'detached' });
    await page.context().close();
  });

  it('holds a reorder while a pointer is pressed on the list, so the press opens the room it began on', async () => {
    const page = await signedIn({ selectedChatId: 'c-dal' });
    const order = () =>
      page.locator('[data-room-row]').evaluateAll((rows) => rows.map((r) => r.getAttribute('data-room-row')));
    const before = await order();
    assert.notEqual(before[0], 'c-dal', 'the room that will move up starts lower');
    const top = await page.locator(`[data-room-row="${before[0]}"]`).boundingBox();
    assert.ok(top, 'the first row is drawn');
    // The send moves 달 to the top once the list reloads; the pointer is down on the first row meanwhile.
    const reloaded = page.waitForResponse(
      (r) => new URL(r.url()).pathname === '/api/conversations' && r.request().method() === 'GET',
    );
    await composer(page).fill('순서 확인');
    await composer(page).press('Enter');
    await page.mouse.move(top.x + top.width / 2, top.y + top.height / 2);
    await page.mouse.down();
    await reloaded;
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.deepEqual(await order(), before, 'nothing moves under the pressed pointer');
    await page.mouse.up();
    await until(
      () => localStorageOf(page).then((s) => s.selectedChatId),
      (id) => id === before[0],
      'the pressed room opens',
    );
    await until(order, (ids) => ids[0] === 'c-dal', 'the list takes its new order after the release');
    await page.context().close();
  });

  it('clears a room’s unread badge once its messages are read', async () => {
    const page = await signedIn({ selectedChatId: 'c-minji' });
    const badge = row(page, '프로젝트 팀').getByText('2', { exact: true });
    await badge.waitFor();
    await openRoom(page, '프로젝트 팀');
    await badge.waitFor({ state: 'detached' });
    const listed = await fetch(`${h.service.apiUrl}conversations`, {
      headers: { Authorization: `Bearer ${await tokenOf(page)}` },
    });
    const team = ((await listed.json()) as { id: string; unreadCount: number }[]).find((c) => c.id === 'c-team');
    assert.equal(team?.unreadCount, 0, 'the service counts the room read');
    // Its connection stays in 프로젝트 팀 otherwise, which later tests wait on for their own page.
    await page.context().close();
  });
});

describe('agent answers', () => {
  it('streams an answer with its steps, knowledge chips and browser frame', async () => {
    const page = await signedIn({ selectedChatId: 'c-hana' });
    // Everything the answer's live region says, in order.
    await page.evaluate(() => {
      const said: string[] = [];
      (window as unknown as { said: string[] }).said = said;
      new MutationObserver(() => {
        const text = document.querySelector('[data-answer-announcer]')?.textContent ?? '';
        if (text && said.at(-1) !== text) said.push(text);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    // Held after its first step, so the live states stay on screen until the test has seen them.
    const release = h.service.hooks.holdAgent();
    await composer(page).fill('인사말을 고쳐 줘');
    await composer(page).press('Enter');
    await page.locator('[data-command-id]').filter({ hasText: '인사말을 고쳐 줘' }).waitFor();
    const stream = page.locator('[data-activity-stream]').last();
    await stream.getByText(/작업 중 · \d+단계/).waitFor();
    await page.getByRole('button', { name: '응답 중단' }).waitFor();
    await page.getByText('바네가 응답 중이에요 · Esc로 중단').waitFor();
    release();

    await stream.getByText(/^\d+단계 작업/).waitFor({ timeout: 15_000 });
    await page.getByRole('button', { name: '전송' }).waitFor();
    // Announced once at the start and once at the end, however many pieces streamed in between.
    await page.locator('[data-answer-announcer]').getByText('바네가 답을 마쳤어요.').waitFor();
    assert.deepEqual(await page.evaluate(() => (window as unknown as { said: string[] }).said), [
      '바네가 답을 쓰기 시작했어요.',
      '바네가 답을 마쳤어요.',
    ]);
    assert.equal(await page.getByRole('log', { name: '대화 내용' }).getAttribute('aria-live'), 'off');
    const knowledge = page.locator('[data-knowledge-used]').last();
    assert.deepEqual(await knowledge.getByRole('button').allTextContents(), ['보고서 작성 규칙', '배포 절차']);
    // Done: the list is closed until the user opens it.
    assert.equal(await stream.locator('[data-step]').count(), 0);
    await stream.getByRole('button', { expanded: false }).first().click();
    const edit = stream.locator('[data-step]').filter({ hasText: 'src/greeting.ts 수정' });
    await edit.getByRole('button', { name: '자세히' }).click();
    await edit.getByText("export const greeting = '안녕하세요';").waitFor();

    await page.getByTitle('브라우저 화면 크게 보기').click();
    const overlay = page.getByRole('dialog', { name: '브라우저 화면' });
    await overlay.getByText('https://docs.example.test/pricing').waitFor();
    await page.keyboard.press('Escape');
    await overlay.waitFor({ state: 'detached' });

    // The answer's steps come back from the history fetch after a reload.
    await page.reload();
    await page
      .locator('[data-activity-stream]')
      .last()
      .getByText(/^\d+단계 작업/)
      .waitFor();
  });

  it('keeps a long answer drawn and followed to the bottom while it streams into a long room', async () => {
    const page = await signedIn(
      { selectedChatId: 'c-hana' },
      {
        beforeLoad: async (p) => {
          await p.route('**/api/conversations/c-hana/messages?*', (route) =>
            route.fulfill({
              json: Array.from({ length: 3000 }, (_, i) => ({
                id: `long-${i}`,
                conversationId: 'c-hana',
                senderId: i % 2 ? 'ai-vane' : h.service.demo.id,
                content: i % 2 ? `답 ${i}\n\n- 항목` : `질문 ${i}`,
                createdAt: new Date(Date.UTC(2026, 0, 1, 0, 0, i)).toISOString(),
                isProgress: false,
              })),
            }),
          );
        },
      },
    );
    await page.locator('[data-message-id="long-2999"]').waitFor();
    // Every time the answer's row leaves the drawn rows.
    await page.evaluate(() => {
      const w = window as unknown as { dropped: number };
      w.dropped = 0;
      new MutationObserver((records) => {
        for (const r of records)
          for (const node of r.removedNodes)
            if ((node as Element).getAttribute?.('data-row-key') === 'long-answer') w.dropped += 1;
      }).observe(document.querySelector('[data-timeline]')!, { childList: true, subtree: true });
    });
    const answer = { id: 'long-answer', conversationId: 'c-hana', senderId: 'ai-vane' };
    // Sent again until the page shows it (it keeps one): the page may still be joining the room.
    await until(
      () => {
        h.service.hooks.emitToRoom('c-hana', 'new_message', { ...answer, content: '', isProgress: true });
        return page.locator('[data-message-id="long-answer"]').count();
      },
      (count) => count > 0,
      'the answer shown',
    );
    // Each update is drawn before the next is sent: the answer grows by a few lines at a time.
    let content = '';
    for (let k = 1; k <= 40; k++) {
      content += `${k}번째 문단이에요. 답이 길어지는 동안에도 화면은 맨 아래를 따라가요.\n\n`;
      h.service.hooks.emitToRoom('c-hana', 'update_message', { id: answer.id, content, isProgress: k < 40 });
      // Drawn, or its row gone from the drawn rows (which fails below).
      await page.waitForFunction(
        (count) =>
          (window as unknown as { dropped: number }).dropped > 0 ||
          document.querySelectorAll('[data-message-id="long-answer"] p').length >= count,
        k,
      );
    }
    assert.equal(
      await page.evaluate(() => (window as unknown as { dropped: number }).dropped),
      0,
      'the streamed answer stays drawn',
    );
    await page.locator('[data-message-id="long-answer"]').getByText('40번째 문단이에요.', { exact: false }).waitFor();
    const timeline = page.locator('[data-timeline]');
    const fromBottom = () => timeline.evaluate((el) => Math.round(el.scrollHeight - el.scrollTop - el.clientHeight));
    await until(fromBottom, (d) => d < 80, 'the timeline at its bottom');
  });

  it('stops an answer with Esc', async () => {
    const page = await signedIn({ selectedChatId: 'c-hana' });
    const release = h.service.hooks.holdAgent();
    await composer(page).fill('오래 걸리는 일 해 줘');
    await composer(page).press('Enter');
    await page.getByRole('button', { name: '응답 중단' }).waitFor();
    await page
      .locator('[data-activity-stream]')
      .last()
      .getByText(/작업 중/)
      .waitFor();
    await composer(page).press('Escape');
    await page.getByText('응답을 멈췄어요').last().waitFor();
    release();
    await page.getByRole('button', { name: '전송' }).waitFor();
    const stop = h.service.hooks.requests({ method: 'POST', path: '/api/conversations/c-hana/stop' });
    assert.equal(stop.length, 1);
    assert.equal(stop[0].status, 200);
  });
});

describe('composer', () => {
  it('sends once on a double Enter and never on Enter during IME composition', async () => {
    const page = await signedIn({ selectedChatId: 'c-minji' });
    await composer(page).fill('한글 입력');
    await composer(page).evaluate((el) => {
      el.dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Enter', isComposing: true, bubbles: true, cancelable: true }),
      );
    });
    await page.waitForTimeout(150);
    assert.equal(sentMessages().length, 0);
    await composer(page).press('Enter');
    await composer(page).fill('두 번');
    await composer(page).press('Enter');
    await composer(page).fill('두 번');
    await composer(page).press('Enter');
    await page.locator('[data-message-id]').filter({ hasText: '두 번' }).first().waitFor();
    await page.waitForTimeout(200);
    assert.deepEqual(
      sentMessages().map((m) => m.content),
      ['한글 입력', '두 번'],
    );
  });

  it('turns a long paste into a block sent after the text, and tags a room to monitor', async () => {
    const page = await signedIn({ selectedChatId: 'c-hana' });
    const pasted = Array.from({ length: 40 }, (_, i) => `줄 ${i + 1}`).join('\n');
    await composer(page).evaluate((el, text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, pasted);
    await page.getByTitle('붙여넣은 텍스트 보기').getByText('붙여넣은 텍스트 · 40줄').waitFor();
    assert.equal(await composer(page).inputValue(), '');

    await composer(page).pressSequentially('이 자료 봐줘 @프로');
    await page.getByRole('option', { name: '프로젝트 팀' }).waitFor();
    await composer(page).press('Enter');
    await page.locator('[data-tag-chip="c-team"]').waitFor();
    assert.equal(await composer(page).inputValue(), '이 자료 봐줘 ');
    await composer(page).press('Enter');
    await until(sentMessages, (list) => list.length === 1, 'message sent');
    const sent = sentMessages()[0];
    assert.equal(sent.content, `이 자료 봐줘\n\n${pasted}`);
    assert.deepEqual(sent.referencedRoomIds, ['c-team']);
    await page.getByText("'프로젝트 팀' 모니터링을 시작했어요.").waitFor();
    const monitoring = h.service.hooks.receivedEvents({ event: 'start_monitoring' });
    assert.equal((monitoring[0]?.payload as { conversationId?: string }).conversationId, 'c-team');
    await until(
      () => page.locator('[data-pasted-chip]').count(),
      (n) => n === 0,
      'pasted block cleared',
    );
  });

  it('uploads files before sending; a failed upload keeps the files and sends nothing', async () => {
    const page = await signedIn({ selectedChatId: 'c-minji' });
    const file = { name: '보고서.txt', mimeType: 'text/plain', buffer: Buffer.from('내용') };
    let fail = true;
    await page.route(/\/api\/upload\/file/, (route) =>
      fail
        ? route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify({ statusCode: 500 }) })
        : route.continue(),
    );
    await page.locator('[data-file-input]').setInputFiles(file);
    await page.locator('[data-file-chip]').getByText('보고서.txt').waitFor();
    await page.getByRole('button', { name: '전송' }).click();
    await page.getByRole('alert').getByText("'보고서.txt' 파일을 올리지 못했어요. 다시 보내 주세요.").waitFor();
    assert.equal(await page.locator('[data-file-chip]').count(), 1);
    assert.equal(sentMessages().length, 0);

    fail = false;
    await page.getByRole('button', { name: '전송' }).click();
    await until(sentMessages, (list) => list.length === 1, 'message sent');
    const sent = sentMessages()[0] as { content: string; attachments: { id: string; originalName: string }[] };
    assert.equal(sent.content, '(파일 첨부)');
    assert.equal(sent.attachments[0].originalName, '보고서.txt');
    assert.equal(h.service.hooks.uploads().at(-1)?.id, sent.attachments[0].id);
    await until(
      () => page.locator('[data-file-chip]').count(),
      (n) => n === 0,
      'files cleared',
    );
  });

  it('keeps a draft with its room', async () => {
    const page = await signedIn({ selectedChatId: 'c-minji' });
    await composer(page).fill('민지에게 쓸 말');
    await openRoom(page, '프로젝트 팀');
    assert.equal(await composer(page).inputValue(), '');
    await openRoom(page, '김민지');
    assert.equal(await composer(page).inputValue(), '민지에게 쓸 말');
  });
});

describe('room tabs', () => {
  it('creates, renames and closes a tab', async () => {
    const page = await signedIn({ selectedChatId: 'c-hana' });
    await page.locator('[data-room-tab]').nth(2).waitFor();
    await page.locator('[data-room-tabs]').getByRole('button', { name: '새 탭' }).click();
    await until(
      () => page.locator('[data-room-tab]').count(),
      (n) => n === 4,
      'new tab in the bar',
    );
    const created = await until(
      () => page.locator('[data-room-tab][aria-current="page"]').getAttribute('data-room-tab'),
      (id) => id !== null && !id.startsWith('c-hana'),
      'new tab open',
    );
    const tab = page.locator(`[data-room-tab="${created}"]`);
    await tab.dblclick();
    const field = page.getByLabel('탭 이름');
    await field.fill('회의록');
    await field.press('Enter');
    await tab.getByText('회의록').waitFor();
    await page.locator(`[data-tab-row="${created}"]`).getByText('회의록').waitFor();

    await page.getByRole('button', { name: '회의록 탭 닫기' }).click();
    const question = page.getByRole('dialog', { name: '탭 닫기' });
    await question.getByText("'회의록' 탭을 닫을까요? 대화 기록은 보관돼요.").waitFor();
    await question.getByRole('button', { name: '닫기', exact: true }).click();
    await until(
      () => page.locator('[data-room-tab]').count(),
      (n) => n === 3,
      'tab closed',
    );
    await page.locator('[data-room-tab="c-hana"][aria-current="page"]').waitFor();
  });
});

describe('people rooms', () => {
  it('shows an agent message in a bubble with its emphasis as plain text and its addresses intact', async () => {
    const page = await signedIn({ selectedChatId: 'c-team' });
    for (let i = 0; i < 200 && !h.service.hooks.connections().some((c) => c.conversations.includes('c-team')); i++) {
      await page.waitForTimeout(25);
    }
    h.service.hooks.emitToRoom('c-team', 'new_message', {
      id: 'm-agent-bubble',
      conversationId: 'c-team',
      senderId: 'ai-vane',
      content: '**굵게** 그리고 _x_, user_id_map, 2*3*4 [문서](https://ex.com/my_page_v2)',
      createdAt: new Date().toISOString(),
      isProgress: false,
    });
    const bubble = page.locator('[data-message-id="m-agent-bubble"]');
    await bubble.getByText('굵게').first().waitFor();
    const text = (await bubble.textContent()) ?? '';
    assert.ok(text.includes('굵게 그리고 x, user_id_map, 2'), text);
    assert.ok(!text.includes('**'), text);
    const weights = await bubble
      .locator('strong, em')
      .evaluateAll((els) => els.map((e) => `${getComputedStyle(e).fontWeight}/${getComputedStyle(e).fontStyle}`));
    assert.ok(
      weights.every((w) => w === '400/normal'),
      weights.join(','),
    );
    const href = await bubble.locator('a').first().getAttribute('href');
    assert.equal(href, 'https://ex.com/my_page_v2');
  });
});

describe('blocking from the members menu', () => {
  it('hides a blocked member at once and keeps them hidden when the block list cannot be read again', async () => {
    let blockListReads = 0;
    const page = await signedIn(
      { selectedChatId: 'c-team' },
      {
        beforeLoad: async (p) => {
          await p.route('**/api/user/blocks', (route) =>
            ++blockListReads === 1
              ? route.continue()
              : route.fulfill({ status: 500, json: { message: '잠시 뒤 다시 시도해 주세요' } }),
          );
        },
      },
    );
    const minji = page.locator('[data-message-id="m-team-1"]');
    await minji.waitFor();
    await page.getByRole('button', { name: '대화 상대 관리' }).click();
    const member = page.locator('[data-member="u-minji"]');
    await member.getByRole('button', { name: '차단', exact: true }).click();
    const confirm = page.locator('[data-members-menu] div', { hasText: '김민지 님을 차단할까요?' }).last();
    await confirm.getByRole('button', { name: '차단', exact: true }).click();
    await member.getByText('차단됨').waitFor();
    await minji.waitFor({ state: 'detached' });
    await page.locator('[data-message-id="m-team-2"]').waitFor();
    assert.equal(blockListReads, 1, 'the block list is read once per sign-in, not after a block');

    await member.getByRole('button', { name: '차단 해제' }).click();
    await minji.waitFor();
    assert.equal(blockListReads, 1, 'nor after an unblock');
  });
});

describe('remote pictures', () => {
  it('fetches a picture once per address while the app runs, however often its message is drawn again', async () => {
    // One transparent pixel, on another origin, that forbids caching as some picture hosts do.
    const pixel = Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
      'base64',
    );
    const fetched: string[] = [];
    const pictures = createServer((req, res) => {
      fetched.push(req.url ?? '');
      res.writeHead(200, { 'Content-Type': 'image/png', 'Cache-Control': 'no-store' }).end(pixel);
    });
    await new Promise<void>((resolve) => pictures.listen(0, '127.0.0.1', resolve));
    const address = `http://127.0.0.1:${(pictures.address() as AddressInfo).port}/chart.png`;
    try {
      const page = await signedIn(
        { selectedChatId: 'c-hana' },
        {
          beforeLoad: async (p) => {
            await p.route('**/api/conversations/c-hana/messages?*', async (route) => {
              const response = await route.fetch();
              const history = (await response.json()) as Record<string, unknown>[];
              const last = history.at(-1)!;
              const picture = {
                ...last,
                id: 'm-picture',
                senderId: 'ai-vane',
                content: `차트예요\n\n![차트](${address})`,
              };
              await route.fulfill({ response, json: [...history, picture] });
            });
          },
        },
      );
      const shown = () => page.locator('[data-message-id="m-picture"] img');
      for (let round = 0; round < 3; round++) {
        await shown().waitFor();
        await page.waitForFunction(
          () => (document.querySelector('[data-message-id="m-picture"] img') as HTMLImageElement | null)?.complete,
        );
        await openRoom(page, '프로젝트 팀');
        await row(page, '하나').click();
      }
      await shown().waitFor();
      assert.deepEqual(fetched, ['/chart.png'], 'one fetch of the picture');
    } finally {
      await new Promise<void>((resolve) => pictures.close(() => resolve()));
    }
  });
});
