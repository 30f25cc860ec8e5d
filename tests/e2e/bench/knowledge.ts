// Benchmark, not a test: the knowledge screens under load in Chromium against
// the development service. Prints medians and spread beside the aims; asserts
// nothing. Run: node --import tsx tests/e2e/bench/knowledge.ts (inside
// scripts/with-desktop.sh when there is no display).
import type { CDPSession, Page } from 'playwright-core';
import { startHarness, type Harness } from '../browser/harness.ts';

const runs = Number(process.env.BENCH_RUNS ?? 3);

function stats(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} (min ${sorted[0].toFixed(1)}, max ${sorted.at(-1)!.toFixed(1)}, n=${values.length})`;
}

async function signedIn(h: Harness, initScript?: string): Promise<Page> {
  const page = await h.open();
  if (initScript) {
    await page.context().addInitScript(initScript);
    await page.reload();
  }
  await page.getByLabel('이메일').fill(h.service.demo.email);
  await page.getByLabel('비밀번호', { exact: true }).fill(h.service.demo.password);
  await page.getByRole('button', { name: '로그인', exact: true }).click();
  await page.getByRole('navigation', { name: '주 메뉴' }).waitFor();
  return page;
}

// Serves a prepared answer from inside the page, so the figure leaves out the
// test driver's transport and starts when the interface has its answer.
const SERVE_IN_PAGE = `
(() => {
  const real = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = String(input instanceof Request ? input.url : input);
    const bodies = window.__benchBodies || {};
    for (const [pattern, body] of Object.entries(bodies)) {
      if (new RegExp(pattern).test(url)) {
        window.__served = performance.now();
        return Promise.resolve(new Response(body, { status: 200, headers: { 'Content-Type': 'application/json' } }));
      }
    }
    return real(input, init);
  };
})();
`;

async function serveInPage(page: Page, pattern: string, body: string): Promise<void> {
  await page.evaluate(
    ([p, b]) => {
      const w = window as unknown as { __benchBodies?: Record<string, string> };
      w.__benchBodies = { ...(w.__benchBodies ?? {}), [p]: b };
    },
    [pattern, body],
  );
}

async function metric(cdp: CDPSession, name: string): Promise<number> {
  const { metrics } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
  return (metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
}

async function mainThreadMs(cdp: CDPSession): Promise<number> {
  const { metrics } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
  return (metrics.find((m) => m.name === 'TaskDuration')?.value ?? 0) * 1000;
}

const source = (i: number) => ({
  id: `bench-${i}`,
  kind: ['NOTE', 'FILE', 'AUDIO', 'IMAGE', 'AUTOMATION', 'WORKFLOW'][i % 6],
  title: `벤치 자료 ${i}`,
  status: 'READY',
  error: null,
  category: '업무 규칙',
  cardCount: 2,
  createdAt: new Date(Date.now() - i * 60_000).toISOString(),
  canAutomate: i % 3 === 0,
  questionCount: i % 4,
});

const card = (i: number) => ({
  id: `bench-card-${i}`,
  title: `벤치 지식 ${i}`,
  summary: '요약 '.repeat(20),
  domain: `주제 ${i % 12}`,
  source: ['note', 'file', 'chat'][i % 3],
  origin: i % 5 === 0 ? 'vane' : 'owner',
  isGlobal: false,
  folderId: null,
  userId: 'u-demo',
  ownerName: '데모 사용자',
  scope: 'personal',
  accessRoomId: null,
  reviewStatus: 'active',
  usageCount: i % 7,
  entities: ['견적', '정산'],
});

async function sourcesAndEvents(h: Harness): Promise<void> {
  const perEvent: number[] = [];
  const scriptPerEvent: number[] = [];
  const firstRender: number[] = [];
  for (let run = 0; run < runs; run++) {
    const page = await signedIn(h, SERVE_IN_PAGE);
    await serveInPage(
      page,
      '/api/knowledge/sources$',
      JSON.stringify(Array.from({ length: 2000 }, (_, i) => source(i))),
    );
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.getByRole('button', { name: '지식' }).click();
    await page.getByRole('button', { name: '모두 보기 (2000)' }).waitFor();
    firstRender.push(
      await page.evaluate(async () => {
        const button = [...document.querySelectorAll('button')].find((b) => b.textContent === '모두 보기 (2000)')!;
        const t0 = performance.now();
        button.click();
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        return performance.now() - t0;
      }),
    );

    const start = await mainThreadMs(cdp);
    const scriptStart = await metric(cdp, 'ScriptDuration');
    const t0 = Date.now();
    for (let i = 0; i < 100; i++) {
      h.service.hooks.emitToUser(h.service.demo.id, 'knowledge:source', {
        id: `bench-${i * 20}`,
        status: 'PROCESSING',
        title: `벤치 자료 ${i * 20}`,
      });
      await new Promise((r) => setTimeout(r, Math.max(0, t0 + (i + 1) * 10 - Date.now())));
    }
    await page.waitForTimeout(300);
    perEvent.push(((await mainThreadMs(cdp)) - start) / 100);
    scriptPerEvent.push(((await metric(cdp, 'ScriptDuration')) - scriptStart) / 100);
    await page.context().close();
  }
  console.log(`2,000 sources: expand to all, click → painted ms: ${stats(firstRender)}   aim ≤ 100`);
  console.log(`100 PROCESSING events in 1 s, main thread ms/event: ${stats(perEvent)}   aim ≤ 2`);
  console.log(`  of which script ms/event:                         ${stats(scriptPerEvent)}`);
}

async function managerList(h: Harness): Promise<void> {
  const render: number[] = [];
  for (let run = 0; run < runs; run++) {
    const page = await signedIn(h, SERVE_IN_PAGE);
    await page.getByRole('button', { name: '지식' }).click();
    await serveInPage(page, '/api/knowledge(\\?|$)', JSON.stringify(Array.from({ length: 5000 }, (_, i) => card(i))));
    await page.evaluate(() => {
      const w = window as unknown as { __shown?: number };
      const observer = new MutationObserver(() => {
        if (document.body.innerText.includes('벤치 지식 0')) {
          requestAnimationFrame(() => {
            w.__shown = performance.now();
          });
          observer.disconnect();
        }
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    await page.getByRole('button', { name: '모두 보기·정리' }).click();
    await page.waitForFunction(() => (window as unknown as { __shown?: number }).__shown !== undefined);
    render.push(
      await page.evaluate(() => {
        const w = window as unknown as { __shown: number; __served: number };
        return w.__shown - w.__served;
      }),
    );
    await page.context().close();
  }
  console.log(`manager with 5,000 cards, answer → painted ms: ${stats(render)}   aim ≤ 150`);
}

// A stand-in host for the browser: answers the PC commands and returns a
// recording of 40 real JPEG pictures (~400 KB each) and 600 events.
const FAKE_HOST = `
(() => {
  const listeners = new Map();
  let record = null;
  const makeRecord = () => {
    const canvas = document.createElement('canvas');
    canvas.width = 960; canvas.height = 600;
    const g = canvas.getContext('2d');
    const image = g.createImageData(960, 600);
    for (let i = 0; i < image.data.length; i++) image.data[i] = (i * 2654435761) % 251;
    g.putImageData(image, 0, 0);
    const shots = [];
    for (let s = 0; s < 40; s++) {
      g.fillStyle = 'rgb(' + s * 6 + ',80,120)'; g.fillRect(s * 20, 0, 20, 40);
      const base64 = canvas.toDataURL('image/jpeg', 0.92).split(',')[1];
      shots.push({ name: '단계 ' + (s + 1) + '.jpg', mime: 'image/jpeg', base64, width: 960, height: 600 });
    }
    const timeline = [];
    for (let e = 0; e < 600; e++) timeline.push({ at: Date.now() - (600 - e) * 1000, kind: e % 3 ? 'click' : 'focus',
      action: '클릭', app: '브라우저', window: '주문 관리 ' + e, url: e % 5 ? null : 'https://shop.example/' + e,
      x: 10, y: 10, shotIndex: e % 15 === 0 ? e / 15 : null });
    return { startedAt: Date.now() - 600000, endedAt: Date.now(), timeline, shots };
  };
  window.__ORVANE__ = {
    invoke: async (command) => {
      if (command === 'pc_permissions') return { screen: true, platform: 'linux' };
      if (command === 'workflow_status') return { recording: false, seconds: 0, events: 0, shots: 0 };
      if (command === 'workflow_stop') { const r = record || makeRecord(); window.__benchStopAt = performance.now(); return r; }
      if (command === 'workflow_prepare') { record = makeRecord(); return null; }
      return null;
    },
    shell: async () => null,
    listen: (event, handler) => { listeners.set(event, handler); return () => listeners.delete(event); },
    emit: async () => undefined,
  };
  window.__benchPrepare = () => { record = makeRecord(); return record.shots.reduce((n, s) => n + s.base64.length, 0); };
})();
`;

async function workflowReview(h: Harness): Promise<void> {
  const painted: number[] = [];
  const decoded: number[] = [];
  const removal: number[] = [];
  let bytes = 0;
  for (let run = 0; run < runs; run++) {
    const page = await signedIn(h, FAKE_HOST);
    await page.getByRole('button', { name: '지식' }).click();
    await page.getByRole('button', { name: /^PC에서 해 보이기/ }).click();
    await page.getByRole('button', { name: '해 보이기 시작' }).click();
    bytes = await page.evaluate(() => (window as unknown as { __benchPrepare: () => number }).__benchPrepare());
    await page.evaluate(() => {
      const w = window as unknown as { __painted?: number; __decoded?: number };
      const observer = new MutationObserver(() => {
        if (w.__painted === undefined && document.body.innerText.includes('분 동안 움직임')) {
          requestAnimationFrame(() => {
            w.__painted = performance.now();
          });
        }
        const images = [...document.querySelectorAll<HTMLImageElement>('img[alt^="화면 "]')];
        if (images.length < 40) return;
        observer.disconnect();
        void Promise.all(images.map((i) => i.decode())).then(() => {
          w.__decoded = performance.now();
        });
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    await page.getByRole('button', { name: '다 했어요' }).click();
    await page.waitForFunction(() => (window as unknown as { __decoded?: number }).__decoded !== undefined);
    const times = await page.evaluate(() => {
      const w = window as unknown as { __painted: number; __decoded: number; __benchStopAt: number };
      return { painted: w.__painted - w.__benchStopAt, decoded: w.__decoded - w.__benchStopAt };
    });
    painted.push(times.painted);
    decoded.push(times.decoded);
    removal.push(
      await page.evaluate(async () => {
        const button = document.querySelector<HTMLButtonElement>('button[aria-label="화면 2 빼기"]')!;
        const t0 = performance.now();
        button.click();
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        if (!document.body.innerText.includes('화면 39장을 기록했어요')) throw new Error('not removed');
        return performance.now() - t0;
      }),
    );
    await page.context().close();
  }
  console.log(`workflow review, ${(bytes / 1e6).toFixed(1)} MB of base64 over the bridge:`);
  console.log(`  stop answer → review painted ms:    ${stats(painted)}   aim ≤ 300`);
  console.log(`  stop answer → 40 thumbnails shown:  ${stats(decoded)}`);
  console.log(`  remove a shot → next frame ms:     ${stats(removal)}   aim ≤ 16`);
}

const h = await startHarness();
try {
  await sourcesAndEvents(h);
  await managerList(h);
  await workflowReview(h);
} finally {
  await h.close();
}
