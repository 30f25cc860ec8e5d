import type { ActivityEvent } from './activityEvent';

export type StepStatus = 'running' | 'done' | 'error' | 'stopped';

export interface ActivityStep {
  key: string;
  seq: number;
  kind: string;
  tool: string | null;
  summary: string;
  status: StepStatus;
  start: Record<string, unknown> | null;
  end: Record<string, unknown> | null;
  durationMs?: number;
  at?: string;
}

export const STOPPED_SUMMARY = '중단됨';

function endStatus(event: ActivityEvent): StepStatus {
  if (event.phase === 'error') return event.summary === STOPPED_SUMMARY ? 'stopped' : 'error';
  return 'done';
}

/** Folds a message's events into steps: a tool's start and end become one step. */
export function foldActivities(events: readonly ActivityEvent[]): ActivityStep[] {
  if (events.length === 0) return [];
  const sorted = [...events].sort((a, b) => a.seq - b.seq);
  const byToolId = new Map<string, ActivityStep>();
  const steps: ActivityStep[] = [];
  for (const event of sorted) {
    if (event.toolId) {
      const open = byToolId.get(event.toolId);
      if (event.phase === 'start') {
        // The seq keeps keys unique when a tool id is started again.
        const step: ActivityStep = {
          key: `${event.messageId}:${event.toolId}:${event.seq}`,
          seq: event.seq,
          kind: event.kind,
          tool: event.tool ?? null,
          summary: event.summary,
          status: 'running',
          start: event.detail,
          end: null,
          at: event.at,
        };
        byToolId.set(event.toolId, step);
        steps.push(step);
      } else if (open) {
        open.status = endStatus(event);
        open.end = event.detail ?? open.end;
        open.durationMs = event.durationMs ?? open.durationMs;
      } else {
        const step: ActivityStep = {
          key: `${event.messageId}:${event.toolId}:${event.seq}`,
          seq: event.seq,
          kind: event.kind,
          tool: event.tool ?? null,
          summary: event.tool || event.summary,
          status: endStatus(event),
          start: null,
          end: event.detail,
          durationMs: event.durationMs,
          at: event.at,
        };
        byToolId.set(event.toolId, step);
        steps.push(step);
      }
      continue;
    }
    const status: StepStatus =
      event.phase === 'start'
        ? 'running'
        : event.phase === 'error'
          ? endStatus(event)
          : event.kind === 'stop'
            ? 'stopped'
            : 'done';
    steps.push({
      key: `${event.messageId}:n${event.seq}`,
      seq: event.seq,
      kind: event.kind,
      tool: event.tool ?? null,
      summary: event.summary,
      status,
      start: null,
      end: event.detail,
      durationMs: event.durationMs,
      at: event.at,
    });
  }
  return steps;
}

/** Durations of steps: "999ms", "1.5s", "2m 5s"; "" without a value. */
export function formatDuration(ms: unknown): string {
  if (typeof ms !== 'number' || !Number.isFinite(ms) || ms < 0) return '';
  const whole = Math.round(ms);
  if (whole < 1000) return `${whole}ms`;
  // Rounded before it is split, so 59,950 ms never reads "60.0s" nor 119,500 ms "1m 60s".
  const tenths = Math.round(ms / 100);
  if (tenths < 600) return `${(tenths / 10).toFixed(1)}s`;
  const seconds = Math.round(ms / 1000);
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

export interface DiffLine {
  t: ' ' | '-' | '+';
  v: string;
}

/** A line diff that keeps the common head and tail, with two lines of context on each side. */
export function simpleLineDiff(oldText: string, newText: string): DiffLine[] {
  const a = oldText.split('\n');
  const b = newText.split('\n');
  let p = 0;
  while (p < a.length && p < b.length && a[p] === b[p]) p += 1;
  let ea = a.length - 1;
  let eb = b.length - 1;
  while (ea >= p && eb >= p && a[ea] === b[eb]) {
    ea -= 1;
    eb -= 1;
  }
  const out: DiffLine[] = [];
  for (let i = Math.max(0, p - 2); i < p; i += 1) out.push({ t: ' ', v: a[i] });
  for (let i = p; i <= ea; i += 1) out.push({ t: '-', v: a[i] });
  for (let i = p; i <= eb; i += 1) out.push({ t: '+', v: b[i] });
  for (let i = ea + 1; i < Math.min(a.length, ea + 3); i += 1) out.push({ t: ' ', v: a[i] });
  return out;
}
