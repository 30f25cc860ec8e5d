// Benchmarks of the settings screens' hot paths. Prints figures beside their
// aims; never fails on a number. Run: npx tsx renderer/settings/bench/settingsBench.ts
import { performance } from 'node:perf_hooks';
/* eslint-disable orvane/boundaries -- the benchmark measures the folders' pure rules directly */
import { createEventThrottle } from '../channels/channelRules';
import { startStatusPoller } from '../agents/statusPoller';
import { filterCapabilities, PAGE_SIZE, readCapabilities, SOURCES, withScope } from '../teams/teamRules';

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

function text(length: number, seed: number): string {
  const letters = 'abcdefghijklmnopqrstuvwxyz가나다라마바사아자차카타파하 ';
  let out = '';
  let x = seed;
  for (let i = 0; i < length; i++) {
    x = (x * 1103515245 + 12345) & 0x7fffffff;
    out += letters[x % letters.length];
  }
  return out;
}

function capabilitiesBench() {
  const items = Array.from({ length: 10_000 }, (_, i) => ({
    id: `s${i}`,
    kind: i % 2 ? 'skill' : 'knowledge',
    name: text(20, i),
    desc: text(100, i + 7),
    category: `분류${i % 12}`,
    source: SOURCES[i % 4],
    scope: 'private',
  }));
  const list = readCapabilities({ total: items.length, categories: [], items });
  const typed = 'abcdefghij';
  const runs: number[] = [];
  for (let round = 0; round < 20; round++) {
    for (let n = 1; n <= typed.length; n++) {
      const start = performance.now();
      const matches = filterCapabilities(list.items, {
        search: typed.slice(0, n),
        category: null,
        sources: new Set(SOURCES),
      });
      matches.slice(0, PAGE_SIZE);
      runs.push(performance.now() - start);
    }
  }
  const scopeRuns: number[] = [];
  for (let i = 0; i < 50; i++) {
    const start = performance.now();
    withScope(list.items, i, 'team', 't1');
    scopeRuns.push(performance.now() - start);
  }
  console.log(
    `capabilities filter, 10 000 items, per key: p50 ${percentile(runs, 50).toFixed(2)} ms, p95 ${percentile(runs, 95).toFixed(2)} ms (aim: filter < 3 ms; input-to-paint < 16 ms)`,
  );
  console.log(
    `capabilities scope change (one item copied): p95 ${percentile(scopeRuns, 95).toFixed(2)} ms (aim < 5 ms)`,
  );
}

async function statusPollBench() {
  // Virtual time: 30 agents whose answers take 20 s, for 60 s.
  let now = 0;
  const timers: { at: number; run: () => void; every?: number }[] = [];
  const schedule = (run: () => void, ms: number, every?: number) => timers.push({ at: now + ms, run, every });
  const realSetInterval = globalThis.setInterval;
  const realClearInterval = globalThis.clearInterval;
  globalThis.setInterval = ((fn: () => void, ms: number) => {
    const timer = { at: now + ms, run: fn, every: ms };
    timers.push(timer);
    return timer as unknown as ReturnType<typeof setInterval>;
  }) as typeof setInterval;
  globalThis.clearInterval = ((timer: unknown) => {
    const at = timers.indexOf(timer as (typeof timers)[number]);
    if (at !== -1) timers.splice(at, 1);
  }) as typeof clearInterval;

  let outstanding = 0;
  let maxOutstanding = 0;
  let requests = 0;
  let stale = 0;
  const appliedAt = new Map<string, number>();
  const ids = Array.from({ length: 30 }, (_, i) => `v${i}`);
  const poller = startStatusPoller({
    ids,
    fetchStatus: () =>
      new Promise((resolve) => {
        requests++;
        outstanding++;
        maxOutstanding = Math.max(maxOutstanding, outstanding);
        const sent = now;
        schedule(() => {
          outstanding--;
          resolve({ status: 'connected', vaneStatus: 'ACTIVE', sent } as never);
        }, 20_000);
      }),
    onStatus: (id, status) => {
      const sent = (status as unknown as { sent: number }).sent;
      if (sent < (appliedAt.get(id) ?? -1)) stale++;
      appliedAt.set(id, sent);
    },
  });
  while (now < 60_000) {
    timers.sort((a, b) => a.at - b.at);
    const next = timers.shift();
    if (!next || next.at > 60_000) break;
    now = next.at;
    next.run();
    if (next.every) timers.push({ ...next, at: now + next.every });
    await Promise.resolve();
    await Promise.resolve();
  }
  poller.stop();
  const afterStop = requests;
  globalThis.setInterval = realSetInterval;
  globalThis.clearInterval = realClearInterval;
  console.log(
    `status poll, 30 agents, answers after 20 s, 60 s: ${requests} requests, at most ${maxOutstanding} outstanding (aim ≤ 30, one per agent), ${stale} stale answers applied (aim 0), ${requests - afterStop} after leaving (aim 0)`,
  );
}

function channelBench() {
  // 200 "new_message" events spread over 20 s: reads caused per hook.
  let now = 0;
  const allow = createEventThrottle(3000, () => now);
  let reads = 0;
  for (let i = 0; i < 200; i++) {
    now = i * 100;
    if (allow()) reads++;
  }
  console.log(`channel re-reads, 200 messages in 20 s: ${reads} reads per hook (aim ≤ 8)`);
}

capabilitiesBench();
await statusPollBench();
channelBench();
