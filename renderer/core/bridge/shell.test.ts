import { afterEach, describe, expect, it } from 'vitest';
import type { HostBridge } from './hostBridge';
import { hostShell, isWindows, type DownloadProgress } from './shell';

afterEach(() => {
  delete window.__ORVANE__;
});

function fakeHost(onShell: (operation: string, emit: (payload: unknown) => void) => unknown) {
  const log: string[] = [];
  const handlers = new Map<string, (e: { event: string; payload: unknown }) => void>();
  const host: HostBridge = {
    invoke: () => Promise.reject(new Error('unused')),
    shell: async <T>(operation: string) => {
      log.push(`shell ${operation}`);
      const emit = (payload: unknown) =>
        handlers.get('update-download-progress')?.({ event: 'update-download-progress', payload });
      return onShell(operation, emit) as T;
    },
    listen: (event, handler) => {
      log.push(`listen ${event}`);
      handlers.set(event, handler);
      return () => {
        log.push(`unlisten ${event}`);
        handlers.delete(event);
      };
    },
    emit: async () => {},
  };
  window.__ORVANE__ = host;
  return log;
}

describe('hostShell', () => {
  it('listens for progress before downloading and stops listening afterwards', async () => {
    const log = fakeHost((operation, emit) => {
      if (operation === 'updater.download') {
        emit({ event: 'Started', data: { contentLength: 10 } });
        emit({ event: 'Finished' });
      }
      return null;
    });
    const seen: DownloadProgress[] = [];
    await hostShell.downloadUpdate((p) => seen.push(p));
    expect(log).toEqual([
      'listen update-download-progress',
      'shell updater.download',
      'unlisten update-download-progress',
    ]);
    expect(seen.map((p) => p.event)).toEqual(['Started', 'Finished']);
  });

  it('stops listening when the download fails', async () => {
    const log = fakeHost(() => {
      throw new Error('network');
    });
    await expect(hostShell.downloadUpdate(() => {})).rejects.toThrow('network');
    expect(log.at(-1)).toBe('unlisten update-download-progress');
  });

  it('answers null when there is no update, and refuses outside the desktop app', async () => {
    fakeHost(() => null);
    await expect(hostShell.checkForUpdate()).resolves.toBeNull();
    delete window.__ORVANE__;
    expect(hostShell.available()).toBe(false);
    await expect(hostShell.appVersion()).rejects.toThrow();
  });

  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120', true],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15', false],
  ])('isWindows(%s) = %s', (ua, expected) => {
    expect(isWindows(ua)).toBe(expected);
  });
});
