import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Page } from 'playwright-core';
import { startHarness, tokenRenewed, type Harness, type OpenOptions } from './harness.ts';
import { startOutage, type Outage } from './outage.ts';
import { accessToken } from '../lib/sign_in.ts';

// The app against a service that goes away and comes back: a relay in front of
// the stand-in takes it away (refused connections, or connections that go
// silent as across a laptop's sleep) while the service keeps its state.

let h: Harness;
let token: string;
let outage: Outage | null = null;

before(async () => {
  h = await startHarness({ agentDelayMs: 120 });
});

after(async () => {
  await outage?.close();
  await h?.close();
});

async function signIn(): Promise<string> {
  return accessToken(h.service);
}

beforeEach(async () => {
  await outage?.close();
  outage = null;
  h.service.hooks.reset();
  token = await signIn();
});

/** The app on one room, reaching the service through `relay`. */
async function openThrough(relay: Outage, room: string, options: OpenOptions = {}): Promise<Page> {
  return h.open(
    { apiUrl: `${relay.url}/api/`, authToken: token, userId: h.service.demo.id, selectedChatId: room },
    options,
  );
}

async function connected(page: Page, stored = token): Promise<void> {
  await page.locator('[data-room-row]').first().waitFor();
  await tokenRenewed(page, stored);
  await page.locator('[data-room-header]').getByText('연결됨').waitFor();
}

const composer = (page: Page) => page.locator('[data-composer] textarea');
const offline = (page: Page) => page.getByText('서비스에 연결할 수 없어요');
const shownMessages = (page: Page) => page.locator('[data-message-id], [data-command-id]');

describe('the service goes away and comes back', () => {
  it('finishes an answer that streamed across the outage once, losing nothing and keeping the draft', async () => {
    outage = await startOutage(h.service.port);
    const page = await openThrough(outage, 'c-hana');
    await connected(page);
    const before = await shownMessages(page).count();
    const release = h.service.hooks.holdAgent();
    await composer(page).fill('지난주 보고서를 다시 정리해 줘');
    await composer(page).press('Enter');
    const stream = page.locator('[data-activity-stream]').last();
    await stream.getByText(/작업 중/).waitFor();

    await outage.stop();
    await offline(page).waitFor();
    await composer(page).fill('다음에 물어볼 말');
    // The answer goes on and ends while the app cannot hear it.
    release();
    for (let i = 0; i < 400; i++) {
      const history = (await (
        await fetch(`${h.service.apiUrl}conversations/c-hana/messages?limit=50`, {
          headers: { Authorization: `Bearer ${await page.evaluate(() => localStorage.getItem('authToken'))}` },
        })
      ).json()) as { isProgress?: boolean }[];
      if (history.length > 0 && history.at(-1)!.isProgress === false) break;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }

    await outage.start();
    await stream.getByText(/^\d+단계 작업/).waitFor({ timeout: 20_000 });
    await offline(page).waitFor({ state: 'detached' });
    await page.getByRole('button', { name: '전송' }).waitFor();
    assert.equal(await shownMessages(page).count(), before + 2, 'the question and its answer, each once');
    assert.equal(
      await page.locator('[data-command-id]').filter({ hasText: '지난주 보고서를 다시 정리해 줘' }).count(),
      1,
      'the question once',
    );
    assert.equal(await composer(page).inputValue(), '다음에 물어볼 말', 'the draft is kept');
    const sent = h.service.hooks.receivedEvents({ event: 'send_message' });
    assert.equal(sent.length, 1, 'sent once');
  });

  it('starts offline, says so, and recovers by itself when the service returns', async () => {
    outage = await startOutage(h.service.port, { stopped: true });
    const page = await openThrough(outage, 'c-team');
    await offline(page).waitFor();
    // No rooms read yet is not "no rooms".
    await page.getByText('채팅 목록을 불러오지 못했어요. 연결되면 다시 불러와요.').waitFor();
    assert.equal(await page.getByText('채팅이 없습니다').count(), 0, 'no claim that there are no rooms');

    await outage.start();
    await connected(page);
    await offline(page).waitFor({ state: 'detached' });
    await page.locator('[data-message-id="m-team-1"]').waitFor();
    await page.locator('[data-profile-avatar]').filter({ hasNotText: '?' }).waitFor();
  });

  it('reconnects after a sleep of a minute and loads what changed meanwhile', async () => {
    outage = await startOutage(h.service.port);
    const page = await openThrough(outage, 'c-team', { beforeLoad: (p) => p.clock.install() });
    await connected(page);

    // Asleep: the page's clock stands still and its connections go silent.
    await page.clock.pauseAt(Date.now() + 1000);
    outage.freeze();
    // The same user on another device.
    const otherToken = await signIn();
    const other = await h.open({ apiUrl: h.service.apiUrl, authToken: otherToken, selectedChatId: 'c-team' });
    await connected(other, otherToken);
    await composer(other).fill('자는 동안 다른 기기에서 보낸 말');
    await composer(other).press('Enter');
    await other.locator('[data-message-id]').filter({ hasText: '자는 동안 다른 기기에서 보낸 말' }).waitFor();

    // Awake a minute later.
    await page.clock.fastForward(60_000);
    await page.clock.resume();
    await page.locator('[data-message-id]').filter({ hasText: '자는 동안 다른 기기에서 보낸 말' }).waitFor({
      timeout: 20_000,
    });
    await page.locator('[data-room-header]').getByText('연결됨').waitFor();
    await page.locator('[data-room-row]').filter({ hasText: '자는 동안 다른 기기에서 보낸 말' }).waitFor();
    await offline(page).waitFor({ state: 'detached' });
  });
});
