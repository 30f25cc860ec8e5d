import type { RunStatusRecord } from './agentRules';

export type StatusMap = Record<string, RunStatusRecord>;

export interface StatusPollerOptions {
  ids: readonly string[];
  fetchStatus: (id: string, signal: AbortSignal) => Promise<RunStatusRecord>;
  /** Called with each agent's newest answer. */
  onStatus: (id: string, status: RunStatusRecord) => void;
  intervalMs?: number;
}

/**
 * Reads every agent's run status now and then every interval. An agent whose
 * previous read is still out is skipped for that round, so answers arrive in
 * order and a slow service never piles up requests. A failed read keeps the
 * last known status (the caller simply hears nothing).
 */
export function startStatusPoller({ ids, fetchStatus, onStatus, intervalMs = 15_000 }: StatusPollerOptions) {
  const controller = new AbortController();
  const outstanding = new Set<string>();

  const readOne = async (id: string) => {
    if (outstanding.has(id)) return;
    outstanding.add(id);
    try {
      const status = await fetchStatus(id, controller.signal);
      if (!controller.signal.aborted) onStatus(id, status);
    } catch {
      // keep what was shown
    } finally {
      outstanding.delete(id);
    }
  };

  const round = () => {
    for (const id of ids) void readOne(id);
  };
  round();
  const timer = setInterval(round, intervalMs);
  return {
    outstandingCount: () => outstanding.size,
    stop() {
      clearInterval(timer);
      controller.abort();
    },
  };
}
