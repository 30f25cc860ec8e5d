import { useEffect, useState } from 'react';

// Late answers: only the answer of the newest request for a screen's current
// key (room, task, source, scope, query) is applied; starting a new request
// aborts the previous one, and an answer that arrives anyway is dropped.

export interface LatestTicket {
  signal: AbortSignal;
  isCurrent(): boolean;
}

export interface LatestGuard {
  /** Starts a request: aborts the previous ticket and gives the new one. */
  next(): LatestTicket;
  /** Aborts the current ticket (unmount, sign-out). */
  cancel(): void;
}

export function createLatestGuard(): LatestGuard {
  let current: AbortController | null = null;
  return {
    next() {
      current?.abort();
      const controller = new AbortController();
      current = controller;
      return { signal: controller.signal, isCurrent: () => current === controller && !controller.signal.aborted };
    },
    cancel() {
      current?.abort();
      current = null;
    },
  };
}

/** One guard per component, cancelled on unmount. */
export function useLatestGuard(): LatestGuard {
  const [guard] = useState(createLatestGuard);
  useEffect(() => () => guard.cancel(), [guard]);
  return guard;
}
