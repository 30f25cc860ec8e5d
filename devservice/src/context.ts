/** Pushes events to connected clients; implemented over the Socket.IO server. */
export interface Broadcast {
  toUser(userId: string, event: string, payload: unknown): void;
  toRoom(conversationId: string, event: string, payload: unknown): void;
}

export interface Timings {
  /** Pause between the scripted agent's steps. */
  agentDelayMs: number;
  /** How long an approval request waits before it closes as expired. */
  approvalTimeoutMs: number;
  /** Pause of the knowledge processing simulation before PROCESSING, and again before READY. */
  knowledgeDelayMs: number;
}

/**
 * What an area, the scripted agent or the approval desk works with: the slices
 * of state it reads (S) and the shared means. The whole state is composed only
 * in state.ts.
 */
export interface AreaContext<S> {
  /** Replaced on reset, so always read it at the moment of use. */
  readonly state: S;
  readonly broadcast: Broadcast;
  readonly timings: Timings;
  /** Lets tests hold the scripted agent between two steps. */
  readonly agentGate: Gate;
}

/** Closed while held: whoever passes waits until it opens again (or their signal aborts). */
export class Gate {
  private opened: Promise<void> | null = null;
  private open: (() => void) | null = null;

  hold(): () => void {
    if (!this.opened) this.opened = new Promise<void>((resolve) => (this.open = resolve));
    return () => this.release();
  }

  release(): void {
    this.open?.();
    this.opened = null;
    this.open = null;
  }

  pass(signal: AbortSignal): Promise<void> {
    const opened = this.opened;
    if (!opened) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const onAbort = (): void => reject(signal.reason);
      if (signal.aborted) return onAbort();
      signal.addEventListener('abort', onAbort, { once: true });
      void opened.then(() => {
        signal.removeEventListener('abort', onAbort);
        resolve();
      });
    });
  }
}

export const userRoom = (userId: string): string => `user:${userId}`;
export const conversationRoom = (conversationId: string): string => `conv:${conversationId}`;

export function nowText(): string {
  return new Date().toISOString();
}

/** Resolves after ms, or rejects at once when the signal aborts. */
export function sleep(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal.aborted) {
      reject(signal.reason);
      return;
    }
    const timer = setTimeout(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    const onAbort = (): void => {
      clearTimeout(timer);
      reject(signal.reason);
    };
    signal.addEventListener('abort', onAbort, { once: true });
  });
}
