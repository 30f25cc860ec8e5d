import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { bindRoomListRefresh } from './roomListRefresh';

let hidden = false;

beforeEach(() => {
  vi.useFakeTimers();
  hidden = false;
  vi.spyOn(document, 'hidden', 'get').mockImplementation(() => hidden);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('room list refresh', () => {
  it('skips while hidden, reloads on focus unless within 5 s, and stops when unbound', async () => {
    const reload = vi.fn(() => Promise.resolve());
    const unbind = bindRoomListRefresh(reload);

    hidden = true;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(reload).not.toHaveBeenCalled();

    hidden = false;
    window.dispatchEvent(new Event('focus'));
    expect(reload).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(4_000);
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
    expect(reload).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(1_000);
    window.dispatchEvent(new Event('focus'));
    expect(reload).toHaveBeenCalledTimes(2);

    await vi.advanceTimersByTimeAsync(30_000);
    expect(reload).toHaveBeenCalledTimes(3);

    unbind();
    await vi.advanceTimersByTimeAsync(60_000);
    window.dispatchEvent(new Event('focus'));
    expect(reload).toHaveBeenCalledTimes(3);
  });

  it('ignores a failed reload', async () => {
    const reload = vi.fn(() => Promise.reject(new Error('offline')));
    const unbind = bindRoomListRefresh(reload);
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(0);
    expect(reload).toHaveBeenCalledTimes(1);
    unbind();
  });
});
