import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { startHarness, tokenRenewed, type Harness } from './harness.ts';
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

// A long agent room: commands and Markdown answers with code, the words to find spread through it.
function history(room: string, count: number): Record<string, unknown>[] {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => {
    const agent = i % 2 === 1;
    let content = agent
      ? `### 답변 ${i}\n\n- 첫째 **항목**\n\n\`\`\`ts\nconst n${i} = ${i};\n\`\`\``
      : `질문 ${i}: 보고서 정리`;
    if (i === 210) content = '오래된 질문: 예전 결정 기록';
    if (i === 381) content = '정리했어요.\n\n```ts\nconst tagline = "바다코끼리";\n```';
    if (i === 390) content = '바다코끼리 이야기를 다시 해 줘';
    // A long pasted command, shown folded to its first lines.
    if (i === 396)
      content = Array.from({ length: 40 }, (_, n) => (n === 25 ? '여기 숨은낱말 하나' : `줄 ${n}`)).join('\n');
    return {
      id: `${room}-m${i}`,
      conversationId: room,
      senderId: agent ? 'ai-vane' : h.service.demo.id,
      sender: { id: agent ? 'ai-vane' : h.service.demo.id, name: agent ? '달' : '데모 사용자' },
      content,
      createdAt: new Date(now - (count - i) * 30_000).toISOString(),
      isProgress: false,
    };
  });
}

/** The room "달 · 주간 업무" answered from a 400-message history, by the count asked for. */
async function longRoom(page: Page): Promise<string[]> {
  const all = history('c-dal', 400);
  const limits: string[] = [];
  await page.route(/\/api\/conversations\/c-dal\/messages/, (route) => {
    const limit = Number(new URL(route.request().url()).searchParams.get('limit') ?? 50);
    limits.push(String(limit));
    return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(all.slice(-limit)) });
  });
  return limits;
}

async function signedIn(
  options: { beforeLoad?: (page: Page) => Promise<void>; initScript?: string } = {},
): Promise<Page> {
  const page = await h.open(
    { apiUrl: h.service.apiUrl, authToken: token, selectedChatId: 'c-dal' },
    { beforeLoad: options.beforeLoad, initScript: options.initScript },
  );
  await page.locator('[data-room-row]').first().waitFor();
  await tokenRenewed(page, token);
  return page;
}

const count = (page: Page) => page.locator('[data-find-count]');
const status = (page: Page) => page.locator('[data-find-status]');

/** The text under the current match's highlight, and whether it lies inside the timeline's visible box. */
async function currentMatch(page: Page): Promise<{ text: string; visible: boolean; row: string | null }> {
  return page.evaluate(() => {
    const registry = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights;
    const range = [...(registry.get('find-current') ?? [])][0];
    if (!range) return { text: '', visible: false, row: null };
    const box = document.querySelector('[data-timeline]')!.getBoundingClientRect();
    const r = range.getBoundingClientRect();
    const row = range.startContainer.parentElement?.closest('[data-row-key]')?.getAttribute('data-row-key') ?? null;
    return { text: range.toString(), visible: r.top >= box.top && r.bottom <= box.bottom && r.height > 0, row };
  });
}

async function waitForMatch(page: Page, row: string, text: string) {
  await page.waitForFunction(
    ([row, text]) => {
      const registry = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights;
      const range = [...(registry.get('find-current') ?? [])][0];
      const box = document.querySelector('[data-timeline]')?.getBoundingClientRect();
      if (!range || !box) return false;
      const r = range.getBoundingClientRect();
      const at = range.startContainer.parentElement?.closest('[data-row-key]')?.getAttribute('data-row-key');
      return at === row && range.toString() === text && r.top >= box.top && r.bottom <= box.bottom;
    },
    [row, text] as const,
  );
}

describe('find in a room', () => {
  it('finds in rows not drawn and inside code, steps with Enter and Shift+Enter, loads older messages and closes', async () => {
    let limits: string[] = [];
    const page = await signedIn({ beforeLoad: async (p) => void (limits = await longRoom(p)) });
    await page.locator('[data-row-key="c-dal-m399"]').waitFor();
    await page.locator('[data-composer] textarea').click();

    await page.keyboard.press('Control+f');
    await page.locator('[data-find-bar] input').waitFor();
    assert.equal(
      await page.evaluate(() => document.activeElement?.closest('[data-find-bar]') !== null),
      true,
      'Ctrl+F focuses the find field',
    );
    // Text inside a code block of an answer.
    await page.keyboard.type('바다코끼리');
    await count(page).getByText('1 / 2').waitFor();
    await waitForMatch(page, 'c-dal-m390', '바다코끼리');
    await status(page).getByText('검색 결과 2개 중 1번째').waitFor();
    await page.keyboard.press('Enter');
    await count(page).getByText('2 / 2').waitFor();
    await waitForMatch(page, 'c-dal-m381', '바다코끼리');
    const inCode = await page.evaluate(() => {
      const registry = (CSS as unknown as { highlights: Map<string, Set<Range>> }).highlights;
      const range = [...(registry.get('find-current') ?? [])][0];
      return range.startContainer.parentElement?.closest('pre') !== null;
    });
    assert.equal(inCode, true, 'the match is inside the code block');

    // Deep inside a folded long text: it opens while the match is there.
    const input = page.locator('[data-find-bar] input');
    await input.fill('숨은낱말');
    await count(page).getByText('1 / 1').waitFor();
    await waitForMatch(page, 'c-dal-m396', '숨은낱말');

    // Nothing in the loaded 50: older messages are offered and searched.
    await input.fill('예전 결정');
    await count(page).getByText('0 / 0').waitFor();
    await status(page).getByText("'예전 결정' 검색 결과가 없어요").waitFor();
    await page.locator('[data-find-older]').click();
    await count(page).getByText('1 / 1').waitFor();
    await waitForMatch(page, 'c-dal-m210', '예전 결정');
    assert.deepEqual(limits.slice(-1), ['200'], 'older messages are asked for by count');
    const drawn = await page.locator('[data-row-key]').count();
    assert.ok(drawn < 100, `the timeline draws a window of the 200 rows, not all (${drawn})`);

    // Matches far from the drawn window, stepped through in both directions.
    await input.fill('질문 22');
    await count(page).getByText('1 / 5').waitFor();
    await waitForMatch(page, 'c-dal-m228', '질문 22');
    assert.equal(await page.locator('[data-row-key="c-dal-m399"]').count(), 0, 'the newest rows are not drawn here');
    await page.keyboard.press('Enter');
    await count(page).getByText('2 / 5').waitFor();
    await waitForMatch(page, 'c-dal-m226', '질문 22');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('Enter');
    await count(page).getByText('5 / 5').waitFor();
    await waitForMatch(page, 'c-dal-m220', '질문 22');
    await page.keyboard.press('Shift+Enter');
    await count(page).getByText('4 / 5').waitFor();
    await waitForMatch(page, 'c-dal-m222', '질문 22');

    await page.keyboard.press('Escape');
    await page.locator('[data-find-bar]').waitFor({ state: 'detached' });
    assert.equal((await currentMatch(page)).text, '', 'closing removes the highlight');
    assert.equal(
      await page.evaluate(() => document.activeElement?.tagName),
      'TEXTAREA',
      'focus returns to the composer',
    );
  });

  it('marks the current match with boxes over it where the web view has no highlight API', async () => {
    const page = await signedIn({
      beforeLoad: async (p) => void (await longRoom(p)),
      initScript: 'Object.defineProperty(CSS, "highlights", { value: undefined });',
    });
    await page.locator('[data-row-key="c-dal-m399"]').waitFor();
    await page.keyboard.press('Control+f');
    await page.locator('[data-find-bar] input').fill('바다코끼리');
    await count(page).getByText('1 / 2').waitFor();
    await page.keyboard.press('Enter');
    await count(page).getByText('2 / 2').waitFor();
    // The box lies over the word in the code block, wherever the timeline scrolled to.
    const overlap = await page.waitForFunction(() => {
      const box = document.querySelector('[data-find-box]')?.getBoundingClientRect();
      const code = document.querySelector('[data-row-key="c-dal-m381"] pre');
      if (!box || !code) return false;
      const range = document.createRange();
      const text = [...code.querySelectorAll('span')].find((s) => s.textContent?.includes('바다코끼리'));
      if (!text?.firstChild) return false;
      const at = text.firstChild.textContent!.indexOf('바다코끼리');
      range.setStart(text.firstChild, at);
      range.setEnd(text.firstChild, at + 5);
      const word = range.getBoundingClientRect();
      return Math.abs(word.left - box.left) < 2 && Math.abs(word.top - box.top) < 2 ? [word.width, box.width] : false;
    });
    const [word, box] = (await overlap.jsonValue()) as [number, number];
    assert.ok(Math.abs(word - box) < 2, `the box covers the word (${box} px over ${word} px)`);
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('[data-find-box]').count(), 0, 'closing removes the boxes');
  });
});

describe('room switcher', () => {
  it('opens rooms and tabs by initials and names, recent rooms first, from the keyboard alone', async () => {
    const page = await signedIn();
    await page.locator('[data-room-header]').getByText('달 · 주간 업무', { exact: true }).first().waitFor();
    await page.keyboard.press('Control+k');
    const dialog = page.getByRole('dialog', { name: '대화방으로 이동' });
    await dialog.waitFor();
    // Without a query the room open now leads.
    await dialog.locator('[role="option"]').first().getByText('달 · 주간 업무').waitFor();

    await page.keyboard.type('ㅎㄴ');
    await dialog.locator('[role="option"][aria-selected="true"]').getByText('하나', { exact: true }).waitFor();
    await page
      .locator('[data-switcher-status]')
      .getByText(/대화방 \d+개 찾음/)
      .waitFor();
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    await page.locator('[data-room-header]').getByText('하나', { exact: true }).first().waitFor();

    // A tab by its own name, reached with the arrows.
    await page.keyboard.press('Control+k');
    await page.keyboard.type('ㅂㅍ');
    await dialog.locator('[data-switcher-room="c-hana-release"]').waitFor();
    assert.equal(await dialog.locator('[data-switcher-room="c-hana-release"]').getByText('하나의 탭').count(), 1);
    await page.keyboard.press('Enter');
    await page
      .locator('[data-room-tab][aria-selected="true"], [data-room-tab]')
      .getByText('배포 준비')
      .first()
      .waitFor();

    await page.keyboard.press('Control+k');
    await dialog.waitFor();
    const first = await dialog.locator('[role="option"]').nth(0).getAttribute('data-switcher-room');
    const second = await dialog.locator('[role="option"]').nth(1).getAttribute('data-switcher-room');
    assert.deepEqual([first, second], ['c-hana-release', 'c-hana'], 'the rooms opened last come first');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(
      await dialog.locator('[role="option"][aria-selected="true"]').getAttribute('data-switcher-room'),
      'c-dal',
    );
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
  });
});
