import type { ActivityEvent } from './activityEvent';
import { formatDuration, type ActivityStep } from './fold';
import { isRecord } from '../../core/lib';

export interface KnowledgeRef {
  id: string;
  title: string;
  domain: string;
  origin: string;
}

function asText(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}

/** Knowledge notes become chips (each item once); everything else stays a step. */
export function splitKnowledgeEvents(events: readonly ActivityEvent[]): {
  rest: ActivityEvent[];
  used: KnowledgeRef[];
} {
  const rest: ActivityEvent[] = [];
  const used: KnowledgeRef[] = [];
  const seen = new Set<string>();
  for (const event of events) {
    const list = event.kind === 'note' ? event.detail?.knowledge : undefined;
    if (!Array.isArray(list)) {
      rest.push(event);
      continue;
    }
    for (const entry of list) {
      if (!isRecord(entry)) continue;
      const id = asText(entry.id);
      if (id === '' || seen.has(id)) continue;
      seen.add(id);
      used.push({ id, title: asText(entry.title), domain: asText(entry.domain), origin: asText(entry.origin) });
    }
  }
  return { rest, used };
}

/** A split of a message's events; `rest` is the event list itself while it holds no knowledge note. */
export interface KnowledgeSplit {
  readonly events: readonly ActivityEvent[];
  readonly rest: readonly ActivityEvent[];
  readonly used: readonly KnowledgeRef[];
  readonly seen: ReadonlySet<string>;
}

function knowledgeOf(event: ActivityEvent): unknown[] | null {
  const list = event.kind === 'note' ? event.detail?.knowledge : undefined;
  return Array.isArray(list) ? list : null;
}

const NO_REFS: readonly KnowledgeRef[] = [];

/**
 * `splitKnowledgeEvents`, extending `prev` when `events` is its list with later
 * events appended (as a live merge makes it), so a live event costs only itself.
 * Nothing of `prev` is changed: a thrown-away render leaves no trace.
 */
export function splitKnowledgeFrom(prev: KnowledgeSplit | null, events: readonly ActivityEvent[]): KnowledgeSplit {
  if (prev && prev.events === events) return prev;
  const n = prev ? prev.events.length : 0;
  const base = prev && n > 0 && events.length >= n && events[n - 1] === prev.events[n - 1] ? prev : null;
  const from = base ? n : 0;
  // While no knowledge note has been met, the rest is the list itself.
  let asList = base ? base.rest === base.events : true;
  let rest: ActivityEvent[] | null = null;
  let used = base ? base.used : NO_REFS;
  let seen = base ? base.seen : new Set<string>();
  let ownUsed: KnowledgeRef[] | null = null;
  let ownSeen: Set<string> | null = null;
  for (let i = from; i < events.length; i += 1) {
    const event = events[i];
    const list = knowledgeOf(event);
    if (list === null) {
      if (!asList) (rest ??= base!.rest.slice()).push(event);
      continue;
    }
    if (asList) {
      asList = false;
      rest = events.slice(0, i);
    }
    for (const entry of list) {
      if (!isRecord(entry)) continue;
      const id = asText(entry.id);
      if (id === '' || seen.has(id)) continue;
      ownSeen ??= new Set(seen);
      ownUsed ??= used.slice();
      seen = ownSeen;
      used = ownUsed;
      ownSeen.add(id);
      ownUsed.push({ id, title: asText(entry.title), domain: asText(entry.domain), origin: asText(entry.origin) });
    }
  }
  const restOut = asList ? events : (rest ?? base!.rest);
  return { events, rest: restOut, used, seen };
}

/** A splitter for one message's growing list: each call extends the split of the call before. */
export function liveKnowledgeSplitter(): (events: readonly ActivityEvent[]) => KnowledgeSplit {
  let last: KnowledgeSplit | null = null;
  return (events) => {
    last = splitKnowledgeFrom(last, events);
    return last;
  };
}

export const LIVE_STEP_LIMIT = 60;

export interface StreamSummary {
  counted: number;
  failures: number;
  totalMs: number;
}

export function summarize(steps: readonly ActivityStep[]): StreamSummary {
  let counted = 0;
  let failures = 0;
  let totalMs = 0;
  for (const step of steps) {
    if (step.kind !== 'note' && step.kind !== 'stop') counted += 1;
    if (step.status === 'error') failures += 1;
    totalMs += step.durationMs ?? 0;
  }
  return { counted, failures, totalMs };
}

/** The header's text parts; the failure part is drawn in the error colour. */
export function streamHeader(
  summary: StreamSummary,
  live: boolean,
  stopping: boolean,
): { main: string; failures: string } {
  if (live) return { main: `${stopping ? '멈추는 중' : '작업 중'} · ${summary.counted}단계`, failures: '' };
  const total = summary.totalMs > 0 ? ` · ${formatDuration(summary.totalMs)}` : '';
  return {
    main: `${summary.counted}단계 작업${total}`,
    failures: summary.failures > 0 ? ` · 실패 ${summary.failures}` : '',
  };
}

/** While live only the last 60 steps are listed, after a line naming how many were left out. */
export function visibleSteps(steps: readonly ActivityStep[], live: boolean): { hidden: number; shown: ActivityStep[] } {
  if (!live || steps.length <= LIVE_STEP_LIMIT) return { hidden: 0, shown: steps as ActivityStep[] };
  return { hidden: steps.length - LIVE_STEP_LIMIT, shown: steps.slice(-LIVE_STEP_LIMIT) };
}

export function hasDetails(step: ActivityStep): boolean {
  const start = step.start;
  const end = step.end;
  if (start && ('oldText' in start || 'newText' in start || 'edits' in start || 'command' in start)) return true;
  if (start && Array.isArray(start.todos) && start.todos.length > 0) return true;
  return Boolean(end && ('output' in end || 'error' in end));
}

export type StepIcon =
  | 'stop'
  | 'approval'
  | 'note'
  | 'browser'
  | 'read'
  | 'edit'
  | 'terminal'
  | 'grep'
  | 'glob'
  | 'web'
  | 'todo'
  | 'branch'
  | 'tool';

const TOOL_ICONS: Record<string, StepIcon> = {
  Read: 'read',
  Edit: 'edit',
  Write: 'edit',
  MultiEdit: 'edit',
  Bash: 'terminal',
  Grep: 'grep',
  Glob: 'glob',
  WebFetch: 'web',
  WebSearch: 'web',
  TodoWrite: 'todo',
  Task: 'branch',
  bind_project: 'branch',
};

export function stepIcon(step: Pick<ActivityStep, 'kind' | 'tool'>): StepIcon {
  if (step.kind === 'stop') return 'stop';
  if (step.kind === 'approval') return 'approval';
  if (step.kind === 'note') return 'note';
  if (step.kind === 'browser' || step.tool?.startsWith('browser:')) return 'browser';
  return (step.tool && Object.hasOwn(TOOL_ICONS, step.tool) ? TOOL_ICONS[step.tool] : undefined) ?? 'tool';
}

/** The agent's wake-up and offline states as the timeline words them; other states have no text. */
export function agentStatusText(state: unknown): string {
  if (state === 'waking') return '바네를 깨우는 중이에요';
  if (state === 'offline') return '바네가 연결되지 않아 기본 응답으로 이어가요';
  return '';
}
