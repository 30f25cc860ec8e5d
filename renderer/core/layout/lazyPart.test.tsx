import { act, useLayoutEffect } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../testing';
import { LAZY_BACKGROUND_RETRY_MS, LAZY_SPINNER_DELAY_MS, lazyPart } from './lazyPart';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Greeting({ name, onClose }: { name: string; onClose?: () => void }) {
  return (
    <button type="button" onClick={onClose}>
      안녕 {name}
    </button>
  );
}

let root: Root | null = null;
async function mount(node: React.ReactNode): Promise<HTMLElement> {
  const host = document.createElement('div');
  document.body.appendChild(host);
  root = createRoot(host);
  await act(async () => root!.render(node));
  return host;
}

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('lazyPart', () => {
  it('draws a part whose code arrives between its first drawing and its effects (a preload finishing)', async () => {
    const load = deferred<typeof Greeting>();
    const Part = lazyPart(() => load.promise, 'screen');
    Part.preload();
    // Outside act, as in the app: the passive effects run in a task of their own after the commit, and the
    // layout effect below lets the code arrive in between.
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = false;
    try {
      function ArrivesNow() {
        useLayoutEffect(() => load.resolve(Greeting), []);
        return null;
      }
      const host = document.body.appendChild(document.createElement('div'));
      root = createRoot(host);
      root.render(
        <>
          <ArrivesNow />
          <Part name="바네" />
        </>,
      );
      await vi.waitFor(() => expect(host.textContent).toBe('안녕 바네'), { timeout: 1000 });
    } finally {
      (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    }
  });

  it('holds the place while loading, shows the spinner only for a slow load, then draws with the props', async () => {
    vi.useFakeTimers();
    const load = deferred<typeof Greeting>();
    const Part = lazyPart(() => load.promise, 'screen');
    const host = await mount(<Part name="바네" />);
    const status = host.querySelector('[role="status"]')!;
    expect(status.getAttribute('aria-label')).toBe('불러오는 중');
    expect(status.querySelector('svg')).toBeNull();
    await act(async () => vi.advanceTimersByTime(LAZY_SPINNER_DELAY_MS));
    expect(status.querySelector('svg')).not.toBeNull();
    await act(async () => load.resolve(Greeting));
    expect(host.textContent).toBe('안녕 바네');
    expect(host.querySelector('[role="status"]')).toBeNull();

    // Loaded once, every later mount draws at once and asks nothing.
    await act(async () => root!.unmount());
    const again = await mount(<Part name="둘" />);
    expect(again.textContent).toBe('안녕 둘');
  });

  it('a failed load says so in Korean; retry loads again; a dialog can be closed instead', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const load = vi
      .fn<() => Promise<typeof Greeting>>()
      .mockRejectedValueOnce(new TypeError('Failed to fetch dynamically imported module'))
      .mockResolvedValueOnce(Greeting);
    const onClose = vi.fn();
    const Part = lazyPart(load, 'dialog');
    const host = await mount(<Part name="바네" onClose={onClose} />);
    const alert = host.querySelector('[role="alert"]')!;
    expect(alert.textContent).toContain('화면을 불러오지 못했어요.');
    expect(alert.textContent).not.toMatch(/fetch|module/i);
    const [retry, close] = [...alert.querySelectorAll('button')];
    expect(close.textContent).toBe('닫기');
    await act(async () => close.click());
    expect(onClose).toHaveBeenCalledOnce();

    expect(retry.textContent).toBe('다시 시도');
    await act(async () => retry.click());
    expect(load).toHaveBeenCalledTimes(2);
    expect(host.textContent).toBe('안녕 바네');
  });

  it('a background part shows nothing, not even a failure, and tries again by itself', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const load = vi
      .fn<() => Promise<typeof Greeting>>()
      .mockRejectedValueOnce(new TypeError('offline'))
      .mockResolvedValueOnce(Greeting);
    const Part = lazyPart(load, 'background');
    const host = await mount(<Part name="바네" />);
    await act(async () => vi.advanceTimersByTime(LAZY_SPINNER_DELAY_MS));
    expect(host.innerHTML).toBe('');
    await act(async () => vi.advanceTimersByTime(LAZY_BACKGROUND_RETRY_MS));
    expect(load).toHaveBeenCalledTimes(2);
    expect(host.textContent).toBe('안녕 바네');
  });

  it('a preload loads once, shared with the first mount', async () => {
    const load = vi.fn(async () => Greeting);
    const Part = lazyPart(load, 'inline');
    Part.preload();
    const host = await mount(<Part name="바네" />);
    expect(host.textContent).toBe('안녕 바네');
    expect(load).toHaveBeenCalledOnce();
  });
});
