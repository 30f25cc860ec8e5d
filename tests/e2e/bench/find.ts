// Benchmark, not a test: find in a room of 10,000 messages and the room
// switcher over 1,000 rooms in Chromium, with the built interface. Each figure
// is a keystroke's cost from its input event to the frame after it; printed
// beside its aim, nothing asserted.
//   ORVANE_RENDERER_DIST=$PWD/../../build/renderer-dist bash ../../scripts/with-desktop.sh node --import tsx bench/find.ts
import type { Page } from 'playwright-core';
import { startHarness, tokenRenewed, type Harness } from '../browser/harness.ts';

const RUNS = Number(process.env.BENCH_RUNS ?? 5);
const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);
const pct = (xs: number[], p: number) => sorted(xs)[Math.min(xs.length - 1, Math.floor((xs.length - 1) * p))] ?? NaN;
const ms = (x: number) => `${x.toFixed(2)} ms`;
const line = (name: string, figure: string, aim: string) =>
  console.log(`${name.padEnd(58)} ${figure.padStart(26)}   aim ${aim}`);

function history(room: string, count: number, user: string): Record<string, unknown>[] {
  const now = Date.now();
  return Array.from({ length: count }, (_, i) => {
    const agent = i % 2 === 1;
    return {
      id: `${room}-m${i}`,
      conversationId: room,
      senderId: agent ? 'ai-vane' : user,
      content: agent
        ? `### 답변 ${i}\n\n이번 주 **보고서**를 정리했어요.\n\n- 첫째 항목\n- 둘째 항목\n\n\`\`\`ts\nconst total${i} = items.reduce((a, b) => a + b.price, 0);\n\`\`\``
        : `질문 ${i}: 지난 회의에서 나온 배포 일정과 보고서 초안을 다시 확인해 줄래?`,
      createdAt: new Date(now - (count - i) * 30_000).toISOString(),
      isProgress: false,
    };
  });
}

function rooms(count: number): Record<string, unknown>[] {
  const words = [
    '하나',
    '디자인',
    '주간 보고',
    '배포 준비',
    '영업',
    '회의록',
    'Release',
    '자료 조사',
    '고객 문의',
    '김민지',
  ];
  return Array.from({ length: count }, (_, i) => ({
    id: i === 0 ? 'c-dal' : `bench-${i}`,
    title: `${words[i % words.length]} ${Math.floor(i / words.length)}`,
    type: i % 3 === 0 ? 'AI_ASSISTANT' : 'CHAT',
    vaneId: i % 3 === 0 ? 'v-hana' : null,
    vane: i % 3 === 0 ? { id: 'v-hana', name: `바네 ${i % 7}` } : null,
    memberCount: i % 3 === 1 ? 4 : 2,
    lastMessage: { content: `메시지 ${i}`, createdAt: new Date(Date.now() - i * 60_000).toISOString() },
  }));
}

/**
 * Records, in the page, each text input's (and each shortcut's) time until the
 * frame after it; the listeners run before the interface's own.
 */
const probe = () => {
  const w = window as unknown as { __keys: number[]; __work: number[] };
  w.__keys = [];
  w.__work = [];
  const timed = () => {
    const started = performance.now();
    // The event's own task (the interface handles and draws it at once), then the frame after it.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => w.__work.push(performance.now() - started);
    channel.port2.postMessage(0);
    requestAnimationFrame(() => setTimeout(() => w.__keys.push(performance.now() - started), 0));
  };
  document.addEventListener('input', timed, true);
  document.addEventListener('keydown', (event) => event.ctrlKey && timed(), true);
};

type Probe = { __keys: number[]; __work: number[] };
const reset = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as Probe;
    w.__keys = [];
    w.__work = [];
  });
const readProbe = (page: Page) =>
  page.evaluate(() => {
    const w = window as unknown as Probe;
    return { frame: w.__keys, work: w.__work };
  });

async function typeTimed(page: Page, text: string): Promise<{ frame: number[]; work: number[] }> {
  await reset(page);
  for (const [i, char] of [...text].entries()) {
    await page.keyboard.type(char);
    await page.waitForFunction((n) => (window as unknown as Probe).__keys.length >= n, i + 1);
  }
  return readProbe(page);
}

async function signedIn(h: Harness): Promise<Page> {
  const login = await fetch(`${h.service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: h.service.demo.email, password: h.service.demo.password }),
  });
  const token = ((await login.json()) as { accessToken: string }).accessToken;
  const big = JSON.stringify(history('c-dal', 10_000, h.service.demo.id));
  const list = JSON.stringify(rooms(1_000));
  const page = await h.open(
    { apiUrl: h.service.apiUrl, authToken: token, selectedChatId: 'c-dal' },
    {
      initScript: `window.__name = (f) => f; (${probe.toString()})();`,
      beforeLoad: async (p) => {
        await p.route(/\/api\/conversations\/c-dal\/messages/, (route) =>
          route.fulfill({ status: 200, contentType: 'application/json', body: big }),
        );
        await p.route(/\/api\/conversations$/, (route) =>
          route.fulfill({ status: 200, contentType: 'application/json', body: list }),
        );
      },
    },
  );
  await page.locator('[data-message-id="c-dal-m9999"]').waitFor({ timeout: 30_000 });
  await tokenRenewed(page, token);
  return page;
}

async function main() {
  const h = await startHarness();
  const firstFind = { frame: [] as number[], work: [] as number[] };
  const laterFind = { frame: [] as number[], work: [] as number[] };
  const openSwitcher = { frame: [] as number[], work: [] as number[] };
  const switcherKeys = { frame: [] as number[], work: [] as number[] };
  const idleKey = { frame: [] as number[], work: [] as number[] };
  const add = (to: { frame: number[]; work: number[] }, from: { frame: number[]; work: number[] }) => {
    to.frame.push(...from.frame);
    to.work.push(...from.work);
  };
  try {
    for (let run = 0; run < RUNS; run += 1) {
      const page = await signedIn(h);
      await page.locator('[data-composer] textarea').click();
      await page.keyboard.press('Control+f');
      await page.locator('[data-find-bar] input').waitFor();
      // A person's pause between Ctrl+F and the first letter.
      await page.waitForTimeout(300);
      const find = await typeTimed(page, '보고서 초안');
      add(firstFind, { frame: find.frame.slice(0, 1), work: find.work.slice(0, 1) });
      add(laterFind, { frame: find.frame.slice(1), work: find.work.slice(1) });
      await page.keyboard.press('Escape');
      await page.locator('[data-find-bar]').waitFor({ state: 'detached' });

      // The same measure for a shortcut nothing handles: what any key costs on this screen.
      for (let i = 0; i < 3; i += 1) {
        await reset(page);
        await page.keyboard.press('Control+j');
        await page.waitForFunction(() => (window as unknown as Probe).__keys.length >= 1);
        add(idleKey, await readProbe(page));
      }
      await reset(page);
      await page.keyboard.press('Control+k');
      await page.waitForFunction(() => (window as unknown as Probe).__keys.length >= 1);
      add(openSwitcher, await readProbe(page));
      for (const query of ['ㅎㄴ', '하나 1', 'ㅈㄱㅂㄱ', 'release']) {
        add(switcherKeys, await typeTimed(page, query));
        await page.locator('[data-room-switcher] input').fill('');
      }
      await page.keyboard.press('Escape');
      await page.context().close();
    }
  } finally {
    await h.close();
  }
  console.log(
    `find and switcher in Chromium, ${RUNS} runs: the event's own work (handled and drawn), and until the frame after it`,
  );
  const report = (name: string, xs: { frame: number[]; work: number[] }, aim: string) => {
    line(`${name}: work, median / p95`, `${ms(pct(xs.work, 0.5))} / ${ms(pct(xs.work, 0.95))}`, aim);
    line(
      `${name}: to the next frame, median / p95`,
      `${ms(pct(xs.frame, 0.5))} / ${ms(pct(xs.frame, 0.95))}`,
      '(a frame is 16.7 ms)',
    );
  };
  report('find, 10,000 messages, first keystroke', firstFind, '< 50 ms');
  report('find, 10,000 messages, later keystrokes', laterFind, '< 50 ms');
  report('a shortcut nothing handles (the baseline)', idleKey, '-');
  report('switcher, 1,000 rooms, Ctrl+K', openSwitcher, '< 16 ms');
  report('switcher, 1,000 rooms, keystroke', switcherKeys, '< 16 ms');
}

await main();
