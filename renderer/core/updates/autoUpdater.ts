import { hostShell, isWindows, type DownloadProgress, type HostShell } from '../bridge/shell';

export const UPDATE_CHECK_INTERVAL_MS = 14_400_000;

type UpdaterShell = Pick<HostShell, 'available' | 'checkForUpdate' | 'downloadUpdate' | 'installUpdate' | 'restart'>;

export interface UpdaterDeps {
  shell: UpdaterShell;
  windows: boolean;
  log?: Pick<Console, 'log' | 'warn'>;
}

export interface Updater {
  checkOnce(onReady: (version: string) => void): Promise<void>;
  relaunch(): Promise<void>;
  readonly readyVersion: string | null;
}

export function createUpdater({ shell, windows, log = console }: UpdaterDeps): Updater {
  let checking = false;
  let readyVersion: string | null = null;
  // On Windows the download waits here until the user restarts.
  let pendingUpdate: string | null = null;

  return {
    get readyVersion() {
      return readyVersion;
    },

    async checkOnce(onReady) {
      if (checking || readyVersion !== null) return;
      checking = true;
      try {
        const update = await shell.checkForUpdate();
        if (!update) {
          log.log('[updater] 최신 버전입니다.');
          return;
        }
        log.log(`[updater] 새 버전 ${update.version} 발견 (현재 ${update.currentVersion}) → 다운로드`);
        let total = 0;
        let received = 0;
        await shell.downloadUpdate((progress: DownloadProgress) => {
          if (progress.event === 'Started') {
            total = progress.data?.contentLength ?? 0;
            log.log(`[updater] 다운로드 시작 (${total} bytes)`);
          } else if (progress.event === 'Progress') {
            received += progress.data?.chunkLength ?? 0;
          } else if (progress.event === 'Finished') {
            log.log(`[updater] 다운로드 완료 (${received}/${total})`);
          }
        });
        if (windows) {
          pendingUpdate = update.version;
        } else {
          await shell.installUpdate();
          log.log('[updater] 설치됨 — 재시작하면 적용');
        }
        readyVersion = update.version;
        onReady(update.version);
      } catch (error) {
        log.warn('[updater] 업데이트 확인 건너뜀:', error);
      } finally {
        checking = false;
      }
    },

    async relaunch() {
      if (windows) {
        if (pendingUpdate === null) return;
        // The installer runs passively and starts the application again.
        await shell.installUpdate();
        return;
      }
      await shell.restart();
    },
  };
}

let shared: Updater | null = null;

function sharedUpdater(): Updater {
  shared ??= createUpdater({ shell: hostShell, windows: isWindows() });
  return shared;
}

/** Checks now and every four hours; in a browser there is nothing to update. */
export function startAutoUpdater(onReady: (version: string) => void): () => void {
  if (!hostShell.available()) return () => {};
  const updater = sharedUpdater();
  void updater.checkOnce(onReady);
  const timer = setInterval(() => void updater.checkOnce(onReady), UPDATE_CHECK_INTERVAL_MS);
  return () => clearInterval(timer);
}

export function relaunchToUpdate(): Promise<void> {
  if (!hostShell.available()) return Promise.resolve();
  return sharedUpdater().relaunch();
}
