import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HostBridge } from '../core/bridge/hostBridge';
import { App } from './App';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  delete window.__ORVANE__;
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

function fakeDesktop(): string[] {
  const operations: string[] = [];
  let progress: ((e: { event: string; payload: unknown }) => void) | undefined;
  const host: HostBridge = {
    invoke: () => Promise.reject(new Error('unused')),
    async shell<T>(operation: string) {
      operations.push(operation);
      if (operation === 'updater.check') return { version: '0.6.0', currentVersion: '0.5.46' } as T;
      if (operation === 'updater.download') {
        progress?.({ event: 'update-download-progress', payload: { event: 'Started', data: { contentLength: 5 } } });
        progress?.({ event: 'update-download-progress', payload: { event: 'Finished' } });
      }
      return null as T;
    },
    listen(_event, handler) {
      progress = handler;
      return () => (progress = undefined);
    },
    emit: async () => {},
  };
  window.__ORVANE__ = host;
  return operations;
}

describe('App', () => {
  it('shows the update banner on the login screen and restarts from it', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const operations = fakeDesktop();
    const host = document.createElement('div');
    document.body.appendChild(host);
    await act(async () => createRoot(host).render(<App />));
    await vi.waitFor(() => expect(host.querySelector('.update-banner')).not.toBeNull());
    expect(host.querySelector('.login')).not.toBeNull();
    expect(host.querySelector('.update-banner__text')?.textContent).toBe(
      '새 버전 0.6.0이(가) 준비됐어요. 다시 시작하면 적용됩니다.',
    );
    expect(operations).toEqual(['updater.check', 'updater.download', 'updater.install']);
    await act(async () => (host.querySelector('.update-banner__button') as HTMLButtonElement).click());
    expect(operations.at(-1)).toBe('process.restart');
  });
});
