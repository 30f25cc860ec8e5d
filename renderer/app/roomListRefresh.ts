export const ROOM_LIST_INTERVAL_MS = 30_000;
export const ROOM_LIST_MIN_GAP_MS = 5_000;

interface RefreshDeps {
  reload: () => Promise<unknown>;
  isHidden: () => boolean;
  now: () => number;
}

/** One refresh attempt: skipped while hidden or within 5 s of the last reload. */
export function createRoomListRefresher({ reload, isHidden, now }: RefreshDeps): () => void {
  let lastReload: number | null = null;
  return () => {
    if (isHidden()) return;
    const at = now();
    if (lastReload !== null && at - lastReload < ROOM_LIST_MIN_GAP_MS) return;
    lastReload = at;
    reload().catch(() => {});
  };
}

/** Binds the refresh to window focus, visibility changes and a 30-second timer. */
export function bindRoomListRefresh(reload: () => Promise<unknown>): () => void {
  const refresh = createRoomListRefresher({ reload, isHidden: () => document.hidden, now: () => Date.now() });
  window.addEventListener('focus', refresh);
  document.addEventListener('visibilitychange', refresh);
  const timer = setInterval(refresh, ROOM_LIST_INTERVAL_MS);
  return () => {
    window.removeEventListener('focus', refresh);
    document.removeEventListener('visibilitychange', refresh);
    clearInterval(timer);
  };
}
