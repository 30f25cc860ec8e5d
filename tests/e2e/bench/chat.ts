// Benchmark, not a test: the chat screen's heavy paths in Chromium against the
// development service, with the built interface. Prints each figure beside its
// aim; asserts nothing.
//   (d) a room of 10,000 messages: click to first message painted; longest task while scrolling it
//   (e) 3,000 activity events at 50 per second into one live message: cost per event
//   (f) 1,000 rooms in the list: one room's working flag toggled, event to commit
//   (g) the interface bundle's gzip size: every file, and what the login loads
//   (t) typing while an answer streams in a room of 10,000 messages: keypress to the character painted (Latin and Hangul)
//   (s) switching between rooms of a 1,000-room list: click to the room's latest message painted
//   (a) a 128 KB answer streamed in 200 flushes into a room of 10,000 messages: main-thread time per flush, long tasks
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium, type Page } from 'playwright-core';
import { startDevService } from '../../../devservice/src/index.ts';
import { answerText } from '../lib/answer_text.ts';
import { repoRoot } from '../lib/app.ts';

const EVENTS = Number(process.env.BENCH_EVENTS ?? 3000);
const EVENT_RATE = 50;
const OPEN_RUNS = Number(process.env.BENCH_RUNS ?? 5);
const TOGGLES = 30;
// A fast fling: 600 px per frame (36,000 px/s) through the newest 300 frames' worth of the room.
const SCROLL_STEP = 600;
const SCROLL_FRAMES = 300;
// BENCH_PROFILE=PREFIX: the page's CPU profiles of the Latin typing (t) and of the stream (a) go to
// PREFIX.typing.cpuprofile and PREFIX.stream.cpuprofile (build with --minify false to read them).
// BENCH_UI_DIR: a built interface to measure instead of building this tree (to compare two builds
// at the same moment); BENCH_ONLY: the figures to run, e.g. "d,f".
const UI_DIR = process.env.BENCH_UI_DIR;
const ONLY = new Set((process.env.BENCH_ONLY ?? 'd,e,f,g,t,s,a').split(','));

const sorted = (xs: number[]) => [...xs].sort((a, b) => a - b);
const pct = (xs: number[], p: number) => sorted(xs)[Math.min(xs.length - 1, Math.floor((xs.length - 1) * p))] ?? NaN;
const ms = (x: number) => `${x.toFixed(2)} ms`;
const line = (name: string, figure: string, aim: string) =>
  console.log(`${name.padEnd(52)} ${figure.padStart(22)}   aim ${aim}`);
const sleep = (t: number) => new Promise((r) => setTimeout(r, t));

// Times every real-time message the page receives: from the start of its
// handler until a task posted right after it runs. In Chromium that task runs
// before the render the handler scheduled (a task of its own, posted later):
// the figure is the message's own task, its decoding and its handler.
// Only messages naming `event` are kept.
const probeScript = () => {
  const w = window as unknown as { __costs: Record<string, number[]> };
  w.__costs = {};
  const desc = Object.getOwnPropertyDescriptor(WebSocket.prototype, 'onmessage')!;
  Object.defineProperty(WebSocket.prototype, 'onmessage', {
    configurable: true,
    get() {
      return desc.get!.call(this);
    },
    set(handler: (event: MessageEvent) => void) {
      desc.set!.call(this, function (this: WebSocket, event: MessageEvent) {
        const started = performance.now();
        handler.call(this, event);
        const name = typeof event.data === 'string' ? /^\d+\["([^"]+)"/.exec(event.data)?.[1] : undefined;
        if (!name) return;
        const channel = new MessageChannel();
        channel.port1.onmessage = () => (w.__costs[name] ??= []).push(performance.now() - started);
        channel.port2.postMessage(0);
      });
    },
  });
};

interface Interface {
  dir: string;
  /** Every script and stylesheet, gzip and raw. */
  all: { gzip: number; raw: number };
  /** What the document names: what a signed-out start loads. */
  login: { gzip: number; raw: number };
}

function measureInterface(dir: string): Interface {
  const size = (names: string[]) => {
    const files = names.map((n) => fs.readFileSync(path.join(dir, n)));
    return {
      raw: files.reduce((a, f) => a + f.length, 0),
      gzip: files.reduce((a, f) => a + zlib.gzipSync(f, { level: 9 }).length, 0),
    };
  };
  const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const named = [...html.matchAll(/(?:src|href)="\/?([^"/]+\.(?:js|css))"/g)].map((m) => m[1]);
  return {
    dir,
    all: size(fs.readdirSync(dir).filter((n) => /\.(js|css)$/.test(n))),
    login: size(named),
  };
}

function buildInterface(): Interface {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-bench-ui-'));
  execFileSync('npm', ['run', '--silent', 'build', '-w', 'renderer'], {
    cwd: repoRoot,
    env: { ...process.env, ORVANE_OUT_DIR: dir },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return measureInterface(dir);
}

function chromiumPath(): string {
  return process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
}

function lastMessage(i: number): string {
  const size = 2000 + ((i * 7919) % 18000);
  return `## 보고 ${i}\n\n${'- 항목 **굵게** `코드` [링크](https://ex.test/a_b) '.repeat(Math.ceil(size / 48)).slice(0, size)}`;
}

function benchRooms(now: number): Record<string, unknown>[] {
  const rooms: Record<string, unknown>[] = [];
  for (let g = 0; g < 200; g++) {
    const root = `bench-${g}`;
    for (let t = 0; t < 3; t++) {
      const id = t === 0 ? root : `${root}-t${t}`;
      rooms.push({
        id,
        title: t === 0 ? `벤치 방 ${g}` : `탭 ${g}-${t}`,
        type: 'AI_ASSISTANT',
        vaneId: 'v-hana',
        parentId: t === 0 ? null : root,
        tabOrder: t,
        unreadCount: (g + t) % 4,
        memberCount: 1,
        lastMessage: { content: lastMessage(g * 3 + t), createdAt: new Date(now - (g * 3 + t) * 60_000).toISOString() },
        isWorking: false,
        pendingApprovalCount: g % 5 === 0 ? 1 : 0,
      });
    }
  }
  for (let i = 0; rooms.length < 1000; i++) {
    rooms.push({
      id: `bench-people-${i}`,
      title: `사람 ${i}`,
      type: 'CHAT',
      memberCount: 2 + (i % 3),
      lastMessage: { content: lastMessage(i), createdAt: new Date(now - i * 90_000).toISOString() },
    });
  }
  return rooms;
}

function history(room: string, count: number, now: number): Record<string, unknown>[] {
  return Array.from({ length: count }, (_, i) => {
    const agent = i % 2 === 1;
    return {
      id: `${room}-m${i}`,
      conversationId: room,
      senderId: agent ? 'ai-vane' : 'u-demo',
      sender: { id: agent ? 'ai-vane' : 'u-demo', name: agent ? '하나' : '데모 사용자' },
      content: agent
        ? `### 답변 ${i}\n\n- 첫째 **항목**\n- 둘째 항목\n\n\`\`\`ts\nconst n = ${i};\n\`\`\``
        : `질문 ${i}: 이번 주 보고서를 정리해 줄래?`,
      createdAt: new Date(now - (count - i) * 30_000).toISOString(),
      isProgress: false,
    };
  });
}

/** Milliseconds of tasks run on the busiest renderer main thread of a trace of the `toplevel` category. */
function mainThreadBusy(trace: Buffer): number {
  type TraceEvent = { name: string; ph: string; pid: number; tid: number; dur?: number; args?: { name?: string } };
  const events = (JSON.parse(trace.toString('utf8')) as { traceEvents: TraceEvent[] }).traceEvents;
  const mains = new Set(
    events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`),
  );
  const busy = new Map<string, number>();
  for (const e of events) {
    const thread = `${e.pid}:${e.tid}`;
    if (e.ph === 'X' && e.name === 'ThreadControllerImpl::RunTask' && mains.has(thread)) {
      busy.set(thread, (busy.get(thread) ?? 0) + (e.dur ?? 0) / 1000);
    }
  }
  return Math.max(0, ...busy.values());
}

async function signIn(service: Awaited<ReturnType<typeof startDevService>>): Promise<string> {
  const login = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email: service.demo.email, password: service.demo.password }),
  });
  return ((await login.json()) as { accessToken: string }).accessToken;
}

// Every page renews its token at start (the old one stops working), so each gets its own sign-in.
async function signedInPage(
  browser: Awaited<ReturnType<typeof chromium.launch>>,
  service: Awaited<ReturnType<typeof startDevService>>,
  storage: Record<string, string>,
) {
  const token = await signIn(service);
  const context = await browser.newContext({ viewport: { width: 1280, height: 860 }, locale: 'ko-KR' });
  await context.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());
  await context.addInitScript(
    (seed: Record<string, string>) => {
      for (const [key, value] of Object.entries(seed)) localStorage.setItem(key, value);
    },
    { apiUrl: service.apiUrl, authToken: token, ...storage },
  );
  // The bundler of this script names functions through a helper the page lacks.
  await context.addInitScript('window.__name = (f) => f;');
  await context.addInitScript(probeScript);
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('[page]', error.message));
  return { context, page };
}

async function waitConnected(page: Page) {
  await page.locator('[data-room-header]').getByText('연결됨').waitFor({ timeout: 20_000 });
}

async function main() {
  const ui = UI_DIR ? measureInterface(UI_DIR) : buildInterface();
  const service = await startDevService({ port: 0, staticDir: ui.dir, testHooks: true, agentDelayMs: 10 });
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: ['--disable-gpu', '--no-first-run'] });
  const now = Date.now();
  const results: [string, string, string][] = [];
  const joinedRoom = async (room: string) => {
    for (let i = 0; i < 200 && !service.hooks.connections().some((c) => c.conversations.includes(room)); i++) {
      await sleep(25);
    }
  };
  // An agent answer of `size` characters arriving in `flushes` updates, one every `everyMs`, as the service sends it.
  const streamInto = async (room: string, id: string, size: number, flushes: number, everyMs: number) => {
    const text = answerText(size);
    service.hooks.emitToRoom(room, 'new_message', {
      id,
      conversationId: room,
      senderId: 'ai-vane',
      sender: { id: 'ai-vane', name: '하나' },
      content: '',
      isProgress: true,
      createdAt: new Date().toISOString(),
    });
    const started = Date.now();
    for (let k = 1; k <= flushes; k++) {
      const content = text.slice(0, Math.round((text.length * k) / flushes));
      service.hooks.emitToRoom(room, 'update_message', { id, conversationId: room, content, isProgress: k < flushes });
      const wait = started + k * everyMs - Date.now();
      if (wait > 0) await sleep(wait);
    }
  };

  try {
    // (d) open a room of 10,000 messages, then scroll through it.
    if (ONLY.has('d')) {
      const opens: number[] = [];
      const transfers: number[] = [];
      const beforeAnswer: number[] = [];
      const afterAnswer: number[] = [];
      const longest: number[] = [];
      let longCount = 0;
      const bigHistory = JSON.stringify(history('c-dal', 10_000, now));
      for (let run = 0; run < OPEN_RUNS; run++) {
        const { context, page } = await signedInPage(browser, service, { selectedChatId: 'c-minji' });
        await page.route(/\/api\/conversations\/c-dal\/messages/, (route) =>
          route.fulfill({ status: 200, contentType: 'application/json', body: bigHistory }),
        );
        await page.goto(`${service.url}/`);
        await waitConnected(page);
        const opened = await page.evaluate(
          () =>
            new Promise<{ started: number; total: number }>((resolve) => {
              const row = document.querySelector<HTMLElement>('[data-room-row="c-dal"] [data-row-part="main"]')!;
              const started = performance.now();
              row.click();
              const check = () => {
                if (document.querySelector('[data-message-id="c-dal-m9999"]')) {
                  requestAnimationFrame(() =>
                    setTimeout(() => resolve({ started, total: performance.now() - started }), 0),
                  );
                } else requestAnimationFrame(check);
              };
              requestAnimationFrame(check);
            }),
        );
        opens.push(opened.total);
        // The answer is served by the harness (the whole 2.4 MB body through the browser's
        // request interception): its time is not the app's, so it is shown apart, and the
        // app's own share is what follows the answer's arrival.
        const answer = await page.evaluate(() => {
          const entry = performance
            .getEntriesByType('resource')
            .filter((e) => e.name.includes('/c-dal/messages'))
            .at(-1) as PerformanceResourceTiming | undefined;
          return { duration: entry?.duration ?? NaN, end: entry?.responseEnd ?? NaN, start: entry?.startTime ?? NaN };
        });
        transfers.push(answer.duration);
        beforeAnswer.push(answer.start - opened.started);
        afterAnswer.push(opened.started + opened.total - answer.end);
        const scroll = await page.evaluate(
          ({ SCROLL_STEP, SCROLL_FRAMES }) =>
            new Promise<{ longest: number; count: number }>((resolve) => {
              const tasks: number[] = [];
              const observer = new PerformanceObserver((list) => {
                for (const entry of list.getEntries()) tasks.push(entry.duration);
              });
              observer.observe({ type: 'longtask' });
              const el = document.querySelector<HTMLElement>('[data-timeline]')!;
              let frames = 0;
              const step = () => {
                el.scrollTop = Math.max(0, el.scrollTop - SCROLL_STEP);
                frames += 1;
                if (el.scrollTop > 0 && frames < SCROLL_FRAMES) requestAnimationFrame(step);
                else
                  setTimeout(() => {
                    observer.disconnect();
                    resolve({ longest: Math.max(0, ...tasks), count: tasks.length });
                  }, 200);
              };
              requestAnimationFrame(step);
            }),
          { SCROLL_STEP, SCROLL_FRAMES },
        );
        longest.push(scroll.longest);
        longCount += scroll.count;
        await context.close();
      }
      results.push([
        '(d) open a room of 10,000 messages (median, max)',
        `${ms(pct(opens, 0.5))}, ${ms(Math.max(...opens))}`,
        '< 200 ms',
      ]);
      const spread = (xs: number[]) => `${ms(pct(xs, 0.5))} (${ms(Math.min(...xs))}–${ms(Math.max(...xs))})`;
      results.push(['(d) of which the harness serving the 2.4 MB answer', spread(transfers), 'not app time']);
      results.push(['(d) app: click to the request', spread(beforeAnswer), '']);
      results.push([
        '(d) app: answer arrived to latest messages painted',
        spread(afterAnswer),
        '< 200 ms with the above',
      ]);
      results.push([
        '(d) longest task while flinging up 600 px per frame',
        `${ms(Math.max(...longest))} (${longCount} over 50 ms)`,
        'no task > 50 ms',
      ]);
    }

    // (f) 1,000 rooms; one room's working flag toggled.
    if (ONLY.has('f')) {
      const rooms = JSON.stringify(benchRooms(now));
      const { context, page } = await signedInPage(browser, service, { selectedChatId: 'c-minji' });
      await page.route(/\/api\/conversations$/, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: rooms }),
      );
      await page.route(/\/api\/conversations\/c-minji\/messages/, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: '[]' }),
      );
      await page.goto(`${service.url}/`);
      await page.locator('[data-room-row="bench-0"]').waitFor({ timeout: 20_000 });
      await page.waitForTimeout(500);
      for (let i = 0; i < TOGGLES; i++) {
        service.hooks.emitToUser(service.demo.id, 'room:working', { conversationId: `bench-${i * 6}`, working: true });
        await sleep(60);
        service.hooks.emitToUser(service.demo.id, 'room:working', { conversationId: `bench-${i * 6}`, working: false });
        await sleep(60);
      }
      await sleep(300);
      const costs = await page.evaluate(() => (window as unknown as { __costs: Record<string, number[]> }).__costs);
      const toggles = costs['room:working'] ?? [];
      results.push([
        `(f) 1,000 rooms, working flag toggled (${toggles.length}): median, p95`,
        `${ms(pct(toggles, 0.5))}, ${ms(pct(toggles, 0.95))}`,
        '< 16 ms to commit',
      ]);
      // Keystrokes typing "벤치 방 1" then clearing it, three times: the script each one runs
      // in its input event, and the time until the list it filters is painted.
      const search = await page.evaluate(async () => {
        const input = document.querySelector<HTMLInputElement>('input[type=search]')!;
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
        const script: number[] = [];
        const painted: number[] = [];
        let wrong = 0;
        const frame = () => new Promise<void>((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        for (let round = 0; round < 3; round++) {
          for (const text of ['벤', '벤치', '벤치 ', '벤치 방', '벤치 방 1', '']) {
            await frame();
            const started = performance.now();
            setter.call(input, text);
            input.dispatchEvent(new Event('input', { bubbles: true }));
            script.push(performance.now() - started);
            await new Promise<void>((r) => {
              const channel = new MessageChannel();
              channel.port1.onmessage = () => r();
              channel.port2.postMessage(0);
            });
            // The filtered list may follow the typed text by a frame or more: wait until it is right.
            const right = () => {
              const names = [...document.querySelectorAll('[data-room-list] [data-room-row]')].map(
                (e) => e.textContent,
              );
              const all = text === '' ? names.some((n) => n!.includes('사람')) : true;
              return input.value === text && names.length > 0 && all && names.every((n) => n!.includes(text.trim()));
            };
            let frames = 0;
            do await frame();
            while (!right() && ++frames < 60);
            if (frames === 60) wrong++;
            painted.push(performance.now() - started);
          }
        }
        return { script, painted, wrong };
      });
      results.push([
        `(f) search keystroke, script (${search.script.length}): median, max`,
        `${ms(pct(search.script, 0.5))}, ${ms(Math.max(...search.script))}`,
        '< 5 ms (review)',
      ]);
      results.push([
        '(f) search keystroke to filtered list painted',
        `${ms(pct(search.painted, 0.5))}, ${ms(Math.max(...search.painted))}`,
        search.wrong ? `${search.wrong} lists wrong` : '',
      ]);
      await context.close();
    }

    // (e) 3,000 activity events at 50 per second into one live message.
    if (ONLY.has('e')) {
      const { context, page } = await signedInPage(browser, service, { selectedChatId: 'c-dal' });
      await page.goto(`${service.url}/`);
      await waitConnected(page);
      for (let i = 0; i < 200 && !service.hooks.connections().some((c) => c.conversations.includes('c-dal')); i++) {
        await sleep(25);
      }
      const messageId = 'bench-live';
      service.hooks.emitToRoom('c-dal', 'new_message', {
        id: messageId,
        conversationId: 'c-dal',
        senderId: 'ai-vane',
        content: '',
        isProgress: true,
        createdAt: new Date().toISOString(),
      });
      await page.locator(`[data-message-id="${messageId}"]`).waitFor();
      const started = Date.now();
      for (let seq = 1; seq <= EVENTS; seq++) {
        const toolId = `t-${Math.ceil(seq / 2)}`;
        const start = seq % 2 === 1;
        service.hooks.emitToRoom('c-dal', 'activity:event', {
          messageId,
          conversationId: 'c-dal',
          seq,
          kind: 'tool',
          tool: ['Read', 'Edit', 'Bash', 'Grep'][seq % 4],
          toolId,
          phase: start ? 'start' : 'end',
          summary: `단계 ${Math.ceil(seq / 2)}`,
          detail: start ? { command: `echo ${seq}` } : { output: `결과 ${seq}` },
          durationMs: start ? undefined : 120,
          at: new Date().toISOString(),
        });
        const due = started + (seq * 1000) / EVENT_RATE;
        const wait = due - Date.now();
        if (wait > 0) await sleep(wait);
      }
      await sleep(500);
      const costs = await page.evaluate(() => (window as unknown as { __costs: Record<string, number[]> }).__costs);
      const perEvent = costs['activity:event'] ?? [];
      const rows = await page.locator(`[data-message-id="${messageId}"] [data-step]`).count();
      results.push([
        `(e) ${perEvent.length} activity events at 50/s: median, p95, max`,
        `${ms(pct(perEvent, 0.5))}, ${ms(pct(perEvent, 0.95))}, ${ms(Math.max(...perEvent))}`,
        'p95 < 4 ms per event',
      ]);
      results.push(['(e) step rows drawn while live', String(rows), '≤ 61 rows']);
      await context.close();
    }

    // (t) typing in the composer of a room of 10,000 messages while an answer streams into it.
    if (ONLY.has('t')) {
      const bigHistory = JSON.stringify(history('c-dal', 10_000, now));
      const { context, page } = await signedInPage(browser, service, { selectedChatId: 'c-dal' });
      await page.route(/\/api\/conversations\/c-dal\/messages/, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: bigHistory }),
      );
      await page.goto(`${service.url}/`);
      await waitConnected(page);
      await page.locator('[data-message-id="c-dal-m9999"]').waitFor({ timeout: 30_000 });
      await joinedRoom('c-dal');
      const composer = page.locator('textarea');
      await composer.click();
      // Each keystroke: from the key's own time stamp to the frame after its input, once the character is in.
      await page.evaluate(() => {
        const w = window as unknown as { __typed: number[]; __handled: number[]; __keyAt: number | null };
        w.__typed = [];
        w.__handled = [];
        w.__keyAt = null;
        const mark = (event: Event) => (w.__keyAt ??= event.timeStamp);
        for (const type of ['keydown', 'compositionstart', 'compositionupdate', 'beforeinput']) {
          document.addEventListener(type, mark, true);
        }
        document.addEventListener(
          'input',
          () => {
            const at = w.__keyAt;
            w.__keyAt = null;
            if (at === null) return;
            // Key to its task done: time spent waiting behind other work, its events and the render they cause,
            // before the frame it waits for.
            const handled = new MessageChannel();
            handled.port1.onmessage = () => w.__handled.push(performance.now() - at);
            handled.port2.postMessage(0);
            requestAnimationFrame(() => {
              const channel = new MessageChannel();
              channel.port1.onmessage = () => w.__typed.push(performance.now() - at);
              channel.port2.postMessage(0);
            });
          },
          true,
        );
      });
      const cdp = await context.newCDPSession(page);
      if (process.env.BENCH_PROFILE) {
        await cdp.send('Profiler.enable');
        await cdp.send('Profiler.start');
      }
      const stream = streamInto('c-dal', 'bench-typing', 64 * 1024, 400, 25);
      const latin = 'the quick brown fox jumps over the lazy dog ';
      for (const ch of latin.repeat(2)) {
        await page.keyboard.type(ch);
        await sleep(30);
      }
      const taken = () =>
        page.evaluate(() => {
          const w = window as unknown as { __typed: number[]; __handled: number[] };
          return { painted: w.__typed.splice(0), handled: w.__handled.splice(0) };
        });
      const latinTimes = await taken();
      if (process.env.BENCH_PROFILE) {
        const { profile } = await cdp.send('Profiler.stop');
        fs.writeFileSync(`${process.env.BENCH_PROFILE}.typing.cpuprofile`, JSON.stringify(profile));
      }
      // Hangul as an input method composes it: jamo by jamo into a syllable, then committed.
      const syllables = ['안', '녕', '하', '세', '요', '바', '네', '님', '오', '늘'];
      const jamo: Record<string, string[]> = {
        안: ['ㅇ', '아', '안'],
        녕: ['ㄴ', '녀', '녕'],
        하: ['ㅎ', '하'],
        세: ['ㅅ', '세'],
        요: ['ㅇ', '요'],
        바: ['ㅂ', '바'],
        네: ['ㄴ', '네'],
        님: ['ㄴ', '니', '님'],
        오: ['ㅇ', '오'],
        늘: ['ㄴ', '느', '늘'],
      };
      for (let round = 0; round < 3; round++) {
        for (const syllable of syllables) {
          for (const step of jamo[syllable]) {
            await cdp.send('Input.imeSetComposition', { text: step, selectionStart: 1, selectionEnd: 1 });
            await sleep(30);
          }
          await cdp.send('Input.insertText', { text: syllable });
          await sleep(30);
        }
      }
      await stream;
      const hangulTimes = await taken();
      const typed = await composer.inputValue();
      const hangulOk = typed.endsWith(syllables.join('').repeat(3));
      for (const [label, times, note] of [
        ['Latin keypress', latinTimes, ''],
        ['Hangul composition step', hangulTimes, hangulOk ? '' : ' — COMPOSER TEXT WRONG'],
      ] as const) {
        results.push([
          `(t) ${label} to painted, while streaming (${times.painted.length}): median, p95`,
          `${ms(pct(times.painted, 0.5))}, ${ms(pct(times.painted, 0.95))}`,
          `p95 < 16 ms${note}`,
        ]);
        results.push([
          `(t) of which key to its task done (waiting behind the stream, own work)`,
          `${ms(pct(times.handled, 0.5))}, ${ms(pct(times.handled, 0.95))}`,
          '',
        ]);
      }
      await context.close();
    }

    // (s) switching rooms over a list of 1,000.
    if (ONLY.has('s')) {
      const rooms = benchRooms(now);
      const { context, page } = await signedInPage(browser, service, { selectedChatId: 'bench-people-0' });
      await page.route(/\/api\/conversations$/, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(rooms) }),
      );
      await page.route(/\/api\/conversations\/(bench-[^/]+)\/messages/, (route) => {
        const room = /conversations\/(bench-[^/]+)\/messages/.exec(route.request().url())![1];
        return route.fulfill({
          status: 200,
          contentType: 'application/json',
          body: JSON.stringify(history(room, 50, now)),
        });
      });
      await page.goto(`${service.url}/`);
      await page.locator('[data-room-row="bench-0"]').waitFor({ timeout: 20_000 });
      await page.waitForTimeout(500);
      const targets = Array.from({ length: 41 }, (_, i) =>
        i % 2 === 0 ? `bench-${(i * 37) % 200}` : `bench-people-${(i * 53) % 400}`,
      );
      const switches = await page.evaluate(async (targets: string[]) => {
        const frame = () => new Promise<void>((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        const times: number[] = [];
        const scroller = document.querySelector<HTMLElement>('[data-room-list]')!.parentElement!;
        for (const id of targets) {
          // Bring the row into the drawn part of the list first: scrolling is not the switch.
          for (let tries = 0; tries < 200 && !document.querySelector(`[data-room-row="${id}"]`); tries++) {
            scroller.scrollTop += scroller.clientHeight;
            if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight) scroller.scrollTop = 0;
            await frame();
          }
          const row = document.querySelector<HTMLElement>(`[data-room-row="${id}"] [data-row-part="main"]`);
          if (!row) continue;
          row.scrollIntoView({ block: 'nearest' });
          await frame();
          const started = performance.now();
          row.click();
          await new Promise<void>((resolve) => {
            const check = () => {
              if (document.querySelector(`[data-message-id="${id}-m49"]`)) {
                requestAnimationFrame(() => setTimeout(resolve, 0));
              } else requestAnimationFrame(check);
            };
            requestAnimationFrame(check);
          });
          times.push(performance.now() - started);
        }
        return times;
      }, targets);
      const timed = switches.slice(1);
      results.push([
        `(s) room switch over 1,000 rooms, click to latest painted (${timed.length}): median, p95`,
        `${ms(pct(timed, 0.5))}, ${ms(pct(timed, 0.95))}`,
        'p95 < 100 ms',
      ]);
      await context.close();
    }

    // (a) a 128 KB answer streamed in 200 flushes into an open room of 10,000 messages.
    if (ONLY.has('a')) {
      const bigHistory = JSON.stringify(history('c-dal', 10_000, now));
      const { context, page } = await signedInPage(browser, service, { selectedChatId: 'c-dal' });
      await page.route(/\/api\/conversations\/c-dal\/messages/, (route) =>
        route.fulfill({ status: 200, contentType: 'application/json', body: bigHistory }),
      );
      await page.goto(`${service.url}/`);
      await waitConnected(page);
      await page.locator('[data-message-id="c-dal-m9999"]').waitFor({ timeout: 30_000 });
      await joinedRoom('c-dal');
      await page.evaluate(() => {
        const w = window as unknown as { __long: number[] };
        w.__long = [];
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) w.__long.push(entry.duration);
        }).observe({ type: 'longtask' });
      });
      const profiler = process.env.BENCH_PROFILE ? await context.newCDPSession(page) : null;
      await profiler?.send('Profiler.enable');
      await profiler?.send('Profiler.start');
      // Every task of the page's main thread meanwhile: the renders, layouts and paints the flushes cause too.
      if (!profiler) await browser.startTracing(page, { categories: ['toplevel'] });
      await streamInto('c-dal', 'bench-stream', 128 * 1024, 200, 50);
      const busy = profiler ? NaN : mainThreadBusy(await browser.stopTracing());
      if (profiler) {
        const { profile } = await profiler.send('Profiler.stop');
        fs.writeFileSync(`${process.env.BENCH_PROFILE}.stream.cpuprofile`, JSON.stringify(profile));
      }
      await page.locator('[data-message-id="bench-stream"]').waitFor();
      await sleep(500);
      const { costs, long } = await page.evaluate(() => {
        const w = window as unknown as { __costs: Record<string, number[]>; __long: number[] };
        return { costs: w.__costs['update_message'] ?? [], long: w.__long };
      });
      results.push([
        `(a) 128 KB answer in 200 flushes, main thread per flush (${costs.length}): median, p95`,
        `${ms(pct(costs, 0.5))}, ${ms(pct(costs, 0.95))}`,
        'p95 ≤ 1 ms',
      ]);
      results.push([
        '(a) main thread busy while it streamed, per flush (all tasks)',
        ms(busy / 200),
        'none: where the time goes',
      ]);
      results.push([
        '(a) longest task while it streamed',
        `${ms(Math.max(0, ...long))} (${long.filter((x) => x > 50).length} over 50 ms)`,
        'no task > 50 ms',
      ]);
      await context.close();
    }

    if (ONLY.has('g')) {
      const kb = (x: { gzip: number; raw: number }) =>
        `${(x.gzip / 1024).toFixed(1)} KB (${(x.raw / 1024).toFixed(0)} KB)`;
      results.push(['(g) interface, every script and stylesheet, gzip (raw)', kb(ui.all), '< 300 KB']);
      results.push(['(g) of which the login loads', kb(ui.login), '≤ 150 KB']);
    }
  } finally {
    await browser.close();
    await service.close();
    if (!UI_DIR) fs.rmSync(ui.dir, { recursive: true, force: true });
  }
  console.log(`chat benchmark (${os.cpus().length} cores, Chromium headless)`);
  for (const [name, figure, aim] of results) line(name, figure, aim);
}

await main();
