// Benchmark, not a test: the soak's load in Chromium, where the page's heap can be
// collected on demand, so what stays after a collection is what the page keeps.
// Each cycle switches rooms (found through the list's search) and streams two answers
// into each, then opens the first, empty room, collects twice and prints the JS heap,
// the element count, removed elements still alive and the engine's node count.
// A page that keeps nothing per room or per answer stays flat after the first cycle.
//
//   ORVANE_RENDERER_DIST=$PWD/../../build/renderer-dist node --import tsx bench/heap.ts
//   HEAP_CYCLES (8), HEAP_SWITCHES (8 per cycle); HEAP_SNAPSHOTS=<prefix> also writes heap
//   snapshots after the first and the last cycle, to compare in the browser's tools
import { writeFileSync } from 'node:fs';
import { startHarness } from '../browser/harness.ts';
import { createSoakRooms, streamSoakAnswer, type SoakRoom } from '../lib/soak_load.ts';
import { waitFor } from '../lib/ports.ts';

const CYCLES = Number(process.env.HEAP_CYCLES ?? 8);
const SWITCHES = Number(process.env.HEAP_SWITCHES ?? 8);
const SNAPSHOTS = process.env.HEAP_SNAPSHOTS;
const ROOMS = 200;

const h = await startHarness({ agentDelayMs: 50 });
try {
  const service = h.service;
  const { token, rooms } = await createSoakRooms(service, ROOMS);
  const page = await h.open({ apiUrl: service.apiUrl, authToken: token, selectedChatId: rooms[0].id });
  await page.locator('[data-room-row]').first().waitFor();
  await page.locator('[data-room-header]').getByText('연결됨').waitFor();
  await page.evaluate(() => {
    const w = window as unknown as { __removed: WeakRef<Node>[] };
    w.__removed = [];
    new MutationObserver((records) => {
      for (const r of records) for (const n of r.removedNodes) if (n.nodeType === 1) w.__removed.push(new WeakRef(n));
    }).observe(document.body, { childList: true, subtree: true });
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.enable');

  let open = rooms[0].id;
  const openRoom = async (room: SoakRoom) => {
    const search = page.locator('input[type=search]');
    await search.fill(room.title);
    await page.locator(`[data-room-row="${room.id}"] [data-row-part="main"]`).click();
    await search.fill('');
    await waitFor('the room joined', () =>
      service.hooks.connections().some((c) => c.userId === service.demo.id && c.conversations.includes(room.id)),
    );
    open = room.id;
  };
  const measure = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = await cdp.send('Runtime.getHeapUsage');
    const counts = await page.evaluate(() => {
      const w = window as unknown as { __removed: WeakRef<Node>[] };
      w.__removed = w.__removed.filter((r) => {
        const n = r.deref();
        return n && !n.isConnected;
      });
      return { elements: document.getElementsByTagName('*').length, detached: w.__removed.length };
    });
    const dom = await cdp.send('Memory.getDOMCounters');
    return { heap: heap.usedSize / 1048576, ...counts, nodes: dom.nodes };
  };
  const snapshot = async (file: string) => {
    const chunks: string[] = [];
    const onChunk = (e: { chunk: string }) => chunks.push(e.chunk);
    cdp.on('HeapProfiler.addHeapSnapshotChunk', onChunk);
    await cdp.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
    cdp.off('HeapProfiler.addHeapSnapshotChunk', onChunk);
    writeFileSync(file, chunks.join(''));
  };

  console.log(`heap: ${CYCLES} cycles of ${SWITCHES} room switches over ${ROOMS} rooms, two streamed answers each`);
  const series: number[] = [];
  let answer = 0;
  let switched = 0;
  for (let c = 1; c <= CYCLES; c++) {
    for (let k = 0; k < SWITCHES; k++) {
      await openRoom(rooms[(switched++ * 7 + 1) % ROOMS]);
      await streamSoakAnswer(service, open, answer++, 6 * 20, 30);
      await streamSoakAnswer(service, open, answer++, 6 * 20, 30);
    }
    await openRoom(rooms[0]);
    const m = await measure();
    series.push(m.heap);
    console.log(
      `cycle ${String(c).padStart(2)}  JS heap ${m.heap.toFixed(2)} MiB  elements ${m.elements}  ` +
        `removed elements alive ${m.detached}  engine nodes ${m.nodes}`,
    );
    if (SNAPSHOTS && (c === 1 || c === CYCLES)) await snapshot(`${SNAPSHOTS}-${c}.heapsnapshot`);
  }
  if (series.length > 1) {
    const perCycle = (series.at(-1)! - series[0]) / (series.length - 1);
    console.log(
      `JS heap after the first cycle: ${series[0].toFixed(2)} → ${series.at(-1)!.toFixed(2)} MiB, ` +
        `${(perCycle * 1024).toFixed(0)} KiB per cycle   (aim: flat)`,
    );
  }
} finally {
  await h.close();
}
