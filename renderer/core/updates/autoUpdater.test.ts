import { describe, expect, it, vi } from 'vitest';
import type { DownloadProgress, UpdateInfo } from '../bridge/shell';
import { createUpdater } from './autoUpdater';

function fakeShell(update: UpdateInfo | null | Error) {
  const order: string[] = [];
  const shell = {
    available: () => true,
    checkForUpdate: vi.fn(async () => {
      order.push('check');
      if (update instanceof Error) throw update;
      return update;
    }),
    downloadUpdate: vi.fn(async (onProgress: (p: DownloadProgress) => void) => {
      order.push('download');
      onProgress({ event: 'Started', data: { contentLength: 300 } });
      onProgress({ event: 'Progress', data: { chunkLength: 100 } });
      onProgress({ event: 'Progress', data: { chunkLength: 200 } });
      onProgress({ event: 'Finished' });
    }),
    installUpdate: vi.fn(async () => {
      order.push('install');
    }),
    restart: vi.fn(async () => {
      order.push('restart');
    }),
  };
  return { shell, order };
}

function quietLog() {
  return { log: vi.fn(), warn: vi.fn() };
}

const UPDATE = { version: '0.6.0', currentVersion: '0.5.46' };

describe('updater', () => {
  it('elsewhere than Windows: downloads, installs at once, then relaunches on request', async () => {
    const { shell, order } = fakeShell(UPDATE);
    const log = quietLog();
    const updater = createUpdater({ shell, windows: false, log });
    const onReady = vi.fn();
    await updater.checkOnce(onReady);
    expect(order).toEqual(['check', 'download', 'install']);
    expect(onReady).toHaveBeenCalledWith('0.6.0');
    expect(log.log.mock.calls.map((c) => c[0])).toEqual([
      '[updater] 새 버전 0.6.0 발견 (현재 0.5.46) → 다운로드',
      '[updater] 다운로드 시작 (300 bytes)',
      '[updater] 다운로드 완료 (300/300)',
      '[updater] 설치됨 — 재시작하면 적용',
    ]);
    await updater.relaunch();
    expect(order.at(-1)).toBe('restart');
  });

  it('on Windows: keeps the download pending and installs it only at restart', async () => {
    const { shell, order } = fakeShell(UPDATE);
    const updater = createUpdater({ shell, windows: true, log: quietLog() });
    await updater.relaunch();
    expect(order).toEqual([]);
    await updater.checkOnce(() => {});
    expect(order).toEqual(['check', 'download']);
    await updater.relaunch();
    expect(order).toEqual(['check', 'download', 'install']);
    expect(shell.restart).not.toHaveBeenCalled();
  });

  it('does nothing more once an update is ready', async () => {
    const { shell } = fakeShell(UPDATE);
    const updater = createUpdater({ shell, windows: false, log: quietLog() });
    await updater.checkOnce(() => {});
    await updater.checkOnce(() => {});
    expect(shell.checkForUpdate).toHaveBeenCalledTimes(1);
    expect(updater.readyVersion).toBe('0.6.0');
  });

  it('logs "up to date", skips overlapping checks, and survives a failing check', async () => {
    const none = fakeShell(null);
    const log = quietLog();
    const updater = createUpdater({ shell: none.shell, windows: false, log });
    await Promise.all([updater.checkOnce(() => {}), updater.checkOnce(() => {})]);
    expect(none.shell.checkForUpdate).toHaveBeenCalledTimes(1);
    expect(log.log).toHaveBeenCalledWith('[updater] 최신 버전입니다.');

    const failing = fakeShell(new Error('offline'));
    const failingLog = quietLog();
    const again = createUpdater({ shell: failing.shell, windows: false, log: failingLog });
    const onReady = vi.fn();
    await again.checkOnce(onReady);
    await again.checkOnce(onReady);
    expect(failing.shell.checkForUpdate).toHaveBeenCalledTimes(2);
    expect(failingLog.warn).toHaveBeenCalledWith('[updater] 업데이트 확인 건너뜀:', expect.any(Error));
    expect(onReady).not.toHaveBeenCalled();
  });
});
