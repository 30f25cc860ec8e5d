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

/**
 * A fold of a message's events. While live, each new event extends the previous
 * fold instead of folding every event again: the cost follows the new events.
 */
export interface ActivityFold {
  readonly events: readonly ActivityEvent[];
  readonly steps: readonly ActivityStep[];
  /** Steps that count as work (neither notes nor stops), kept as the fold grows. */
  readonly counted: number;
  /** Shared by the folds of one chain: the latest step per tool id, and the fold it is up to date for. */
  readonly chain: { tools: Map<string, number>; tip: ActivityFold | null };
}

function addEvent(steps: ActivityStep[], tools: Map<string, number>, event: ActivityEvent): void {
  if (event.toolId) {
    const at = tools.get(event.toolId);
    if (event.phase !== 'start' && at !== undefined) {
      // Steps are never changed in place: a drawn row compares them by identity.
      const open = steps[at];
      steps[at] = {
        ...open,
        status: endStatus(event),
        end: event.detail ?? open.end,
        durationMs: event.durationMs ?? open.durationMs,
      };
      return;
    }
    const start = event.phase === 'start';
    tools.set(event.toolId, steps.length);
    steps.push({
      // The seq keeps keys unique when a tool id is started again.
      key: `${event.messageId}:${event.toolId}:${event.seq}`,
      seq: event.seq,
      kind: event.kind,
      tool: event.tool ?? null,
      summary: start ? event.summary : event.tool || event.summary,
      status: start ? 'running' : endStatus(event),
      start: start ? event.detail : null,
      end: start ? null : event.detail,
      ...(start ? {} : { durationMs: event.durationMs }),
      at: event.at,
    });
    return;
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

function countedIn(steps: readonly ActivityStep[], from: number): number {
  let counted = 0;
  for (let i = from; i < steps.length; i += 1) if (steps[i].kind !== 'note' && steps[i].kind !== 'stop') counted += 1;
  return counted;
}

/** Whether `events` is `prev`'s list with later events appended (as a live merge makes it). */
function extends_(prev: ActivityFold, events: readonly ActivityEvent[]): boolean {
  const n = prev.events.length;
  if (prev.chain.tip !== prev || n === 0 || events.length <= n || events[n - 1] !== prev.events[n - 1]) return false;
  for (let i = n; i < events.length; i += 1) if (events[i].seq <= events[i - 1].seq) return false;
  return true;
}

/** Folds a message's events into steps, extending `prev` when the events only grew at the end. */
export function foldFrom(prev: ActivityFold | null, events: readonly ActivityEvent[]): ActivityFold {
  if (prev && prev.events === events) return prev;
  let fold: ActivityFold;
  if (prev && extends_(prev, events)) {
    const steps = prev.steps.slice();
    for (let i = prev.events.length; i < events.length; i += 1) addEvent(steps, prev.chain.tools, events[i]);
    // An event either appends a step or replaces one (keeping its kind): only appended steps change the count.
    fold = { events, steps, counted: prev.counted + countedIn(steps, prev.steps.length), chain: prev.chain };
  } else {
    const tools = new Map<string, number>();
    const steps: ActivityStep[] = [];
    for (const event of [...events].sort((a, b) => a.seq - b.seq)) addEvent(steps, tools, event);
    fold = { events, steps, counted: countedIn(steps, 0), chain: { tools, tip: null } };
  }
  fold.chain.tip = fold;
  return fold;
}

/** A folder for one message's growing list: each call extends the fold of the call before. */
export function liveFolder(): (events: readonly ActivityEvent[]) => ActivityFold {
  let last: ActivityFold | null = null;
  return (events) => {
    last = foldFrom(last, events);
    return last;
  };
}

/** Folds a message's events into steps: a tool's start and end become one step. */
export function foldActivities(events: readonly ActivityEvent[]): ActivityStep[] {
  if (events.length === 0) return [];
  return foldFrom(null, events).steps as ActivityStep[];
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
