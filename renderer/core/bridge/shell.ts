import { HOST_EVENTS, SHELL_OPERATIONS } from './contract';
import { hostBridge, type HostBridge } from './hostBridge';

// The desktop shell's own operations (version, updater, process). Everything
// else in the interface goes through here instead of touching the bridge.

export interface UpdateInfo {
  version: string;
  currentVersion: string;
  notes?: string | null;
  date?: string | null;
}

export type DownloadProgress =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data?: { chunkLength?: number } }
  | { event: 'Finished'; data?: unknown };

export const UPDATE_PROGRESS_EVENT = HOST_EVENTS.updateDownloadProgress;

function bridge(): HostBridge {
  const host = hostBridge();
  if (!host) throw new Error('데스크톱 앱에서만 쓸 수 있어요.');
  return host;
}

export const hostShell = {
  available: (): boolean => hostBridge() !== undefined,

  appVersion: async (): Promise<string> => String(await bridge().shell<string>(SHELL_OPERATIONS.appVersion)),

  checkForUpdate: async (): Promise<UpdateInfo | null> =>
    (await bridge().shell<UpdateInfo | null>(SHELL_OPERATIONS.updaterCheck)) ?? null,

  /** Downloads the found update, reporting progress; the listener is in place before the download starts. */
  downloadUpdate: async (onProgress: (progress: DownloadProgress) => void): Promise<void> => {
    const host = bridge();
    const unlisten = host.listen(UPDATE_PROGRESS_EVENT, ({ payload }) => onProgress(payload as DownloadProgress));
    try {
      await host.shell(SHELL_OPERATIONS.updaterDownload);
    } finally {
      unlisten();
    }
  },

  installUpdate: async (): Promise<void> => {
    await bridge().shell(SHELL_OPERATIONS.updaterInstall);
  },

  restart: async (): Promise<void> => {
    await bridge().shell(SHELL_OPERATIONS.processRestart);
  },
};

export type HostShell = typeof hostShell;

export function isWindows(userAgent: string = navigator.userAgent): boolean {
  return userAgent.includes('Windows');
}

/** The desktop window is about to close: the handler runs before it goes (briefly; it must not wait). */
export function onWindowClosing(handler: () => void): () => void {
  const host = hostBridge();
  return host ? host.listen(HOST_EVENTS.windowClosing, () => handler()) : () => {};
}
