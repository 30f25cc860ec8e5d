import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { RunStatusRecord } from './agentRules';
import { startStatusPoller } from './statusPoller';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

it('keeps the last known status when a later read fails', async () => {
  const seen: RunStatusRecord[] = [];
  let call = 0;
  const poller = startStatusPoller({
    ids: ['a'],
    fetchStatus: () =>
      ++call === 1 ? Promise.resolve({ status: 'connected', vaneStatus: 'ACTIVE' }) : Promise.reject(new Error('down')),
    onStatus: (_id, s) => seen.push(s),
  });
  await vi.advanceTimersByTimeAsync(15_000 * 3);
  expect(call).toBe(4);
  expect(seen).toEqual([{ status: 'connected', vaneStatus: 'ACTIVE' }]);
  poller.stop();
});

it('skips an agent whose read is still out and applies nothing after stop', async () => {
  const pending = deferred<RunStatusRecord>();
  const fetchStatus = vi.fn(() => pending.promise);
  const onStatus = vi.fn();
  const poller = startStatusPoller({ ids: ['a', 'b'], fetchStatus, onStatus });
  await vi.advanceTimersByTimeAsync(15_000 * 4);
  // One read per agent, however many rounds pass while it hangs.
  expect(fetchStatus).toHaveBeenCalledTimes(2);
  expect(poller.outstandingCount()).toBe(2);
  poller.stop();
  pending.resolve({ status: 'connected', vaneStatus: 'ACTIVE' });
  await vi.advanceTimersByTimeAsync(0);
  expect(onStatus).not.toHaveBeenCalled();
  await vi.advanceTimersByTimeAsync(60_000);
  expect(fetchStatus).toHaveBeenCalledTimes(2);
});
