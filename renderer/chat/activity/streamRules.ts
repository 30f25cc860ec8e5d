import type { ActivityEvent } from './activityEvent';
import { formatDuration, type ActivityStep } from './fold';

export interface KnowledgeRef {
  id: string;
  title: string;
  domain: string;
  origin: string;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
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
