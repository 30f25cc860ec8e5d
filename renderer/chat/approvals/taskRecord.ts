import { asFiniteNumber, asText, isRecord } from '../../core/lib';
import type { TaskOutput } from '../viewSpec';
import { valueText } from './rules';

export interface TaskChange {
  path: string;
  kind: string;
  added: number;
  removed: number;
  oldText: string;
  newText: string;
}

export interface TaskCommand {
  command: string;
  description: string;
  output: string;
  durationMs: number | undefined;
  failed: boolean;
}

export interface TaskArtifact {
  kind: string;
  title: string;
  text: string;
  fileId: string;
  url: string;
}

export interface TaskApproval {
  action: string;
  decidedAt: unknown;
  status: string;
}

export interface TaskReport {
  request: string;
  answer: { content: string; isProgress: boolean } | null;
  changes: TaskChange[];
  commands: TaskCommand[];
  artifacts: TaskArtifact[];
  approvals: TaskApproval[];
  looked: unknown;
}

export interface Task {
  id: string;
  title: string;
  status: string;
  conversationId: string | null;
  report: TaskReport | null;
  outputs: TaskOutput[];
}

function list<T>(value: unknown, map: (entry: Record<string, unknown>) => T): T[] {
  return Array.isArray(value) ? value.filter(isRecord).map(map) : [];
}

function count(value: unknown): number {
  const n = asFiniteNumber(value);
  return n === undefined ? 0 : Math.max(0, Math.round(n));
}

/** The service's task record in one shape; fields of the wrong type read as empty. */
export function toTask(value: unknown): Task | null {
  if (!isRecord(value)) return null;
  const id = asText(value.id);
  if (id === '') return null;
  const r = isRecord(value.report) ? value.report : null;
  const report: TaskReport | null = r
    ? {
        request: valueText(r.request),
        answer: isRecord(r.answer)
          ? { content: valueText(r.answer.content), isProgress: r.answer.isProgress === true }
          : null,
        changes: list(r.changes, (c) => ({
          path: valueText(c.path),
          kind: valueText(c.kind),
          added: count(c.added),
          removed: count(c.removed),
          oldText: typeof c.oldText === 'string' ? c.oldText : '',
          newText: typeof c.newText === 'string' ? c.newText : '',
        })),
        commands: list(r.commands, (c) => ({
          command: valueText(c.command),
          description: valueText(c.description),
          output: typeof c.output === 'string' ? c.output : valueText(c.output),
          durationMs: asFiniteNumber(c.durationMs),
          failed: c.failed === true,
        })),
        artifacts: list(r.artifacts, (a) => ({
          kind: valueText(a.kind),
          title: valueText(a.title),
          text: valueText(a.text),
          fileId: asText(a.fileId),
          url: asText(a.url),
        })),
        approvals: list(r.approvals, (a) => ({
          action: valueText(a.action),
          decidedAt: a.decidedAt,
          status: asText(a.status),
        })),
        looked: r.looked,
      }
    : null;
  return {
    id,
    title: valueText(value.title),
    status: asText(value.status),
    conversationId: asText(value.conversationId) || null,
    report,
    outputs: Array.isArray(value.outputs) ? (value.outputs.filter(isRecord) as TaskOutput[]) : [],
  };
}

/** A task answer: the record itself or wrapped as `{ task }`. */
export function readTaskAnswer(answer: unknown): Task | null {
  return toTask(isRecord(answer) && isRecord(answer.task) ? answer.task : answer);
}

/** Deep equality of decoded JSON; strings compare natively, so big unchanged reports are cheap. */
export function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameJson(a[i], b[i])) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  const ka = Object.keys(a);
  const kb = Object.keys(b);
  if (ka.length !== kb.length) return false;
  for (const key of ka) {
    if (!sameJson((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key])) return false;
  }
  return true;
}
