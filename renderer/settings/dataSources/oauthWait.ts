import type { Connection, OAuthSnapshot } from './dataSourceRules';
import { oauthSucceeded } from './dataSourceRules';

export type OAuthWaitEnd = 'connected' | 'timeout' | 'closed';

export interface OAuthWaitOptions {
  snapshot: OAuthSnapshot;
  readConnections: () => Promise<Connection[]>;
  /** The login popup in browser mode; null inside the desktop app (system browser). */
  popup: { closed: boolean; close(): void } | null;
  onEnd: (end: OAuthWaitEnd) => void;
  intervalMs?: number;
  timeoutMs?: number;
  now?: () => number;
}

/**
 * Reads the connections every 2 s until the login's token appears, 150 s
 * pass, or the user closed the popup (checked after the first 3 s). One read
 * at a time: a slow service gets no pile of reads.
 */
export function startOAuthWait({
  snapshot,
  readConnections,
  popup,
  onEnd,
  intervalMs = 2000,
  timeoutMs = 150_000,
  now = Date.now,
}: OAuthWaitOptions) {
  const started = now();
  let ended = false;
  let reading = false;
  const end = (how: OAuthWaitEnd) => {
    if (ended) return;
    ended = true;
    clearInterval(timer);
    if (how === 'connected' && popup && !popup.closed) popup.close();
    onEnd(how);
  };
  const tick = () => {
    if (ended) return;
    const elapsed = now() - started;
    if (elapsed >= timeoutMs) return end('timeout');
    const popupClosed = popup !== null && popup.closed && elapsed > 3000;
    if (reading) {
      if (popupClosed) end('closed');
      return;
    }
    reading = true;
    readConnections()
      .then((list) => {
        if (oauthSucceeded(snapshot, list)) end('connected');
        else if (popupClosed) end('closed');
      })
      .catch(() => {
        if (popupClosed) end('closed');
      })
      .finally(() => {
        reading = false;
      });
  };
  const timer = setInterval(tick, intervalMs);
  return {
    /** Leaving the view ends the wait without a result. */
    cancel() {
      ended = true;
      clearInterval(timer);
    },
  };
}
