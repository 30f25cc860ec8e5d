// Benchmark, not a test: a long session in the real app (WebKitGTK, its page process sandboxed) against the
// development service with a scripted load, sampled on a fixed period. Prints figures; asserts nothing.
//
//   SOAK_MINUTES (60)   length of the session; the load scales with it (60 minutes: 300 room switches over
//                       200 rooms, 500 streamed answers of 2–128 KB with activity steps, 3,000 activity
//                       events, 100 approvals, 50 knowledge events)
//   SOAK_EVERY_MINUTES  sampling period (5; 1 for sessions under 30 minutes)
//   SOAK_IDLE_MINUTES   after the load, the app left alone this long (0), sampled every half minute: memory
//                       that comes back then was the engine's collection high-water mark, not something kept
//   SOAK_LOAD           the kinds of load to run, comma-separated (all: switches,answers,activity,approvals,
//                       knowledge; activity steps come with answers), to find which one the memory follows
//   SOAK_DETACHED=0     no watch on removed elements (the watch gives each removed element a script wrapper)
//   SOAK_APP_LOG        a file to write the app's output to (the page's console and the engine's collector log)
//
// Each sample: PSS and USS of the app's whole process tree (and per process kind; in brackets the lowest and
// highest reading since the last sample, read every few seconds: a collector's memory is a sawtooth, its floor is
// what stays after collections and its peak the high-water mark), the page's DOM element
// count, removed elements still alive (held by a WeakRef: detached nodes the page keeps), and the longest
// main-thread stall outside room opens (a frame gap: this engine reports no long tasks of its own), and the
// JS heap: the engine exposes no heap figure to the page, so its collector log (JSC_logGC, asked for in the app's
// environment here only) is read for the heap's size after its latest collection, per engine heap.
import { startDevService } from '../../../devservice/src/index.ts';
import { DesktopApp, makeHome } from '../lib/app.ts';
import { waitFor } from '../lib/ports.ts';
import { otherEngineProcesses, treeMemory } from '../lib/procmem.ts';
import { createSoakRooms, streamSoakAnswer } from '../lib/soak_load.ts';
import fs from 'node:fs';
import { CollectorLog } from '../lib/collector_log.ts';

const minutes = Number(process.env.SOAK_MINUTES ?? 60);
const idleMinutes = Number(process.env.SOAK_IDLE_MINUTES ?? 0);
const every = Number(process.env.SOAK_EVERY_MINUTES ?? (minutes < 30 ? 1 : 5));
const scale = minutes / 60;
const LOAD = {
  switches: Math.max(1, Math.round(300 * scale)),
  answers: Math.max(1, Math.round(500 * scale)),
  activity: Math.round(3000 * scale),
  approvals: Math.round(100 * scale),
  knowledge: Math.round(50 * scale),
};
const kinds = new Set((process.env.SOAK_LOAD ?? Object.keys(LOAD).join(',')).split(','));
for (const kind of Object.keys(LOAD) as (keyof typeof LOAD)[]) if (!kinds.has(kind)) LOAD[kind] = 0;
const ROOMS = 200;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
// How often the tree's memory is read between samples.
const TRACK_MS = 5000;

// Installed in the page: element counts, removed elements kept alive, frame gaps outside room opens.
const PAGE_PROBE = `
  const WATCH_REMOVED = ${process.env.SOAK_DETACHED !== '0'};
  if (!window.__soak) {
    const soak = (window.__soak = { removed: [], longest: 0, stalls: 0, frames: 0, openedAt: -1e9 });
    if (WATCH_REMOVED) new MutationObserver((records) => {
      for (const r of records) for (const n of r.removedNodes) if (n.nodeType === 1) soak.removed.push(new WeakRef(n));
      if (soak.removed.length > 50000) soak.removed = soak.removed.filter((w) => { const n = w.deref(); return n && !n.isConnected; });
    }).observe(document.body, { childList: true, subtree: true });
    let last = performance.now();
    const tick = (now) => {
      soak.frames += 1;
      const gap = now - last - 1000 / 60;
      if (now - soak.openedAt > 1000 && gap > 50) { soak.stalls += 1; soak.longest = Math.max(soak.longest, gap); }
      last = now;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }`;

const SAMPLE = `
  const soak = window.__soak;
  soak.removed = soak.removed.filter((w) => { const n = w.deref(); return n && !n.isConnected; });
  const out = { elements: document.getElementsByTagName('*').length, detached: soak.removed.length,
    longest: soak.longest, stalls: soak.stalls, frames: soak.frames };
  soak.longest = 0; soak.stalls = 0; soak.frames = 0;
  return out;`;

async function main() {
  const service = await startDevService({ port: 0, testHooks: true, agentDelayMs: 50 });
  const { rooms } = await createSoakRooms(service, ROOMS);

  const app = await DesktopApp.launch(makeHome('soak'), { env: { JSC_logGC: '1' } });
  const collector = new CollectorLog();
  const samples: string[] = [];
  try {
    await app.reloadWith({ apiUrl: `${service.url}/api`, selectedChatId: rooms[0].id });
    await app.signIn(service.demo.email, service.demo.password);
    await app.eval(PAGE_PROBE);

    let open = rooms[0].id;
    const openRoom = async (room: { id: string; title: string }) => {
      // Found through the list's search, as a user with 200 rooms would; the search is cleared after.
      await app.eval(
        `const input = document.querySelector('input[type=search]');
         const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
         set.call(input, arguments[0]); input.dispatchEvent(new Event('input', { bubbles: true }));`,
        room.title,
      );
      await waitFor('the room in the list', () =>
        app.eval<boolean>(`return !!document.querySelector('[data-room-row="${room.id}"]')`),
      );
      await app.eval(
        `window.__soak.openedAt = performance.now();
         document.querySelector('[data-room-row="${room.id}"] [data-row-part="main"]').click();
         const input = document.querySelector('input[type=search]');
         const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
         set.call(input, ''); input.dispatchEvent(new Event('input', { bubbles: true }));`,
      );
      await waitFor('the room joined', () =>
        service.hooks.connections().some((c) => c.userId === service.demo.id && c.conversations.includes(room.id)),
      );
      open = room.id;
    };

    const fresh = () => ({ pssLow: Infinity, pssHigh: 0, ussLow: Infinity, ussHigh: 0 });
    let envelope = fresh();
    let lastRead = 0;
    let fullSeen = 0;
    const readTree = () => {
      const memory = treeMemory(app.pid);
      const pss = [...memory.pss.values()].reduce((a, b) => a + b, 0);
      envelope = {
        pssLow: Math.min(envelope.pssLow, pss),
        pssHigh: Math.max(envelope.pssHigh, pss),
        ussLow: Math.min(envelope.ussLow, memory.uss),
        ussHigh: Math.max(envelope.ussHigh, memory.uss),
      };
      lastRead = Date.now();
      return { memory, pss };
    };
    const track = () => {
      if (Date.now() - lastRead >= TRACK_MS) readTree();
    };

    const sample = async (at: number) => {
      const page = await app.eval<{
        elements: number;
        detached: number;
        longest: number;
        stalls: number;
        frames: number;
      }>(SAMPLE);
      const { memory, pss } = readTree();
      const period = envelope;
      envelope = fresh();
      const kinds = [...memory.pss].map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ');
      const others = otherEngineProcesses([app.pid]).length;
      const heap = collector.read(app.consoleText());
      const heapText = heap
        ? `${heap.afterMiB.toFixed(1)} MiB (after full ${heap.lastFullMiB?.toFixed(1) ?? '-'}, ${heap.collections} collections)`
        : '-';
      // Removed elements die only in a full collection: the count means most right after one.
      const fullSince = (heap?.fullCollections ?? 0) - fullSeen;
      fullSeen = heap?.fullCollections ?? 0;
      const line =
        `${String(at.toFixed(0)).padStart(3)} min  PSS ${pss.toFixed(0)} MiB (${period.pssLow.toFixed(0)}–` +
        `${period.pssHigh.toFixed(0)})  USS ${memory.uss.toFixed(0)} MiB (${period.ussLow.toFixed(0)}–` +
        `${period.ussHigh.toFixed(0)})  JS heap ${heapText}  elements ${page.elements}  detached ${page.detached} (${fullSince} full collections since the last sample)  ` +
        `stalls>50ms ${page.stalls} (longest ${page.longest.toFixed(0)} ms, ${page.frames} frames seen)` +
        `  [${kinds}]${others ? `  (${others} other web-engine processes)` : ''}`;
      samples.push(line);
      console.log(line);
      return {
        pss,
        uss: memory.uss,
        pssFloor: period.pssLow,
        ussFloor: period.ussLow,
        elements: page.elements,
        detached: page.detached,
        heapFull: heap?.lastFullMiB,
      };
    };

    // The load, spread evenly over the session: one step every `stepMs`.
    const steps: (() => Promise<void>)[] = [];
    for (let i = 0; i < LOAD.switches; i++) steps.push(() => openRoom(rooms[(i * 7 + 1) % ROOMS]));
    for (let i = 0; i < LOAD.answers; i++) {
      const activity = Math.round(LOAD.activity / LOAD.answers);
      steps.push(() => streamSoakAnswer(service, open, i, activity, 50));
    }
    for (let i = 0; i < LOAD.approvals; i++) {
      steps.push(async () => {
        const requestId = `soak-ap-${i}`;
        service.hooks.emitToUser(service.demo.id, 'approval:request', {
          requestId,
          conversationId: open,
          toolName: 'Bash',
          summary: `명령 실행 ${i}`,
          detail: { command: `echo ${i}` },
          createdAt: new Date().toISOString(),
        });
        await sleep(500);
        service.hooks.emitToUser(service.demo.id, 'approval:closed', {
          requestId,
          conversationId: open,
          status: 'approved',
        });
      });
    }
    for (let i = 0; i < LOAD.knowledge; i++) {
      steps.push(async () =>
        service.hooks.emitToUser(service.demo.id, 'knowledge:source', {
          id: `soak-k-${i % 5}`,
          status: i % 2 ? 'READY' : 'PROCESSING',
          title: `자료 ${i % 5}`,
          cardCount: i,
        }),
      );
    }
    // Interleave the kinds: a fixed shuffle.
    const order = steps.map((step, i) => ({ step, key: (i * 2654435761) % 4294967296 })).sort((a, b) => a.key - b.key);
    const started = Date.now();
    const end = started + minutes * 60_000;
    const stepMs = (minutes * 60_000) / order.length;
    console.log(
      `soak: ${minutes} min, sampled every ${every} min; ${LOAD.switches} room switches over ${ROOMS} rooms, ` +
        `${LOAD.answers} streamed answers (2–128 KB), ${LOAD.activity} activity events, ${LOAD.approvals} approvals, ` +
        `${LOAD.knowledge} knowledge events`,
    );
    const first = await sample(0);
    let nextSample = started + every * 60_000;
    const series = [first];
    for (let k = 0; Date.now() < end; k++) {
      if (k < order.length) await order[k].step();
      const due = started + (k + 1) * stepMs;
      while (Date.now() < Math.min(due, end)) {
        if (Date.now() >= nextSample) {
          series.push(await sample((Date.now() - started) / 60_000));
          nextSample += every * 60_000;
        }
        track();
        await sleep(Math.min(1000, Math.max(0, Math.min(due, end) - Date.now())));
      }
    }
    if (series.length === 1 || Date.now() - (nextSample - every * 60_000) > 10_000) {
      series.push(await sample((Date.now() - started) / 60_000));
    }

    // Growth after the first 10 minutes (or the first sample of a short session), per half hour.
    const warm = series.find((_, i) => i * every >= Math.min(10, minutes / 2)) ?? series[0];
    const last = series.at(-1)!;
    const span = Math.max(every, minutes - Math.min(10, minutes / 2));
    const perHalfHour = (a: number, b: number) => (((b - a) / a) * 100 * 30) / span;
    console.log(
      `growth after warm-up, per half hour: PSS ${perHalfHour(warm.pss, last.pss).toFixed(1)} %, ` +
        `USS ${perHalfHour(warm.uss, last.uss).toFixed(1)} %; of the floors between collections: PSS ` +
        `${perHalfHour(warm.pssFloor, last.pssFloor).toFixed(1)} %, USS ${perHalfHour(warm.ussFloor, last.ussFloor).toFixed(1)} %` +
        `   (aim < 5 % per half hour)`,
    );
    console.log(
      `detached elements alive: ${warm.detached} after warm-up, ${last.detached} at the end   (aim: not growing); ` +
        `elements in the page ${warm.elements} / ${last.elements} (they follow the open room)`,
    );
    console.log(
      `JS heap after a full collection: ${warm.heapFull?.toFixed(1) ?? '-'} MiB after warm-up, ` +
        `${last.heapFull?.toFixed(1) ?? '-'} MiB at the end`,
    );
    if (idleMinutes > 0) {
      const idleStart = Date.now();
      let lowest = last;
      while (Date.now() - idleStart < idleMinutes * 60_000) {
        await sleep(Math.min(30_000, idleStart + idleMinutes * 60_000 - Date.now()));
        const idle = await sample((Date.now() - started) / 60_000);
        if (idle.pss < lowest.pss) lowest = idle;
      }
      console.log(
        `idle ${idleMinutes} min after the load: lowest PSS ${lowest.pss.toFixed(1)} MiB, USS ${lowest.uss.toFixed(1)} MiB ` +
          `(${(((lowest.pss - last.pss) / last.pss) * 100).toFixed(1)} % against the end of the load)`,
      );
    }
  } finally {
    if (process.env.SOAK_APP_LOG) fs.writeFileSync(process.env.SOAK_APP_LOG, app.consoleText());
    await app.quit();
    await service.close();
  }
}

await main();
