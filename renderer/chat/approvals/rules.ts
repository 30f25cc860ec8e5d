import { asText, isRecord } from '../../core/lib';

// Pure rules of approval cards, work requests and the task detail.

export type RememberScope = 'exact' | 'action';

/** The scopes a request offers and the preset one: "exact" only with a fingerprint of its arguments. */
export function rememberScopes(request: { argsHash?: unknown; [field: string]: unknown }): {
  offered: RememberScope[];
  preset: RememberScope;
} {
  const exact = asText(request.argsHash) !== '';
  return { offered: exact ? ['exact', 'action'] : ['action'], preset: exact ? 'exact' : 'action' };
}

export interface RoomRef {
  id: string;
  name: string;
  parentId: string | null;
}

/**
 * The room line of an approval card: none for the open room or a request without room;
 * "{parent} › {tab}" for a tab of a listed room; "다른 대화방" for a room not in the list.
 */
export function approvalRoomLine(
  conversationId: unknown,
  openConversationId: string | null,
  rooms: readonly RoomRef[],
): string | null {
  const id = asText(conversationId);
  if (id === '' || id === openConversationId) return null;
  const room = rooms.find((r) => r.id === id);
  if (!room) return '다른 대화방';
  const parent = room.parentId ? rooms.find((r) => r.id === room.parentId) : undefined;
  return parent ? `${parent.name} › ${room.name}` : room.name;
}

/** Label and value pairs of a request's binding; values of any shape become text. */
export function bindingEntries(binding: unknown): [string, string][] {
  if (!isRecord(binding)) return [];
  return Object.entries(binding).map(([label, value]) => [label, valueText(value)]);
}

export function valueText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value) ?? '';
  } catch {
    return String(value);
  }
}

export interface WorkRequest {
  id: string;
  requesterName: string;
  action: string;
  category: string;
  categoryLabel: string;
  reason: string;
  /** Arrived on the real-time channel (kept when a list load answers without it). */
  fromChannel?: boolean;
}

export function toWorkRequest(value: unknown): WorkRequest | null {
  if (!isRecord(value)) return null;
  const id = asText(value.id);
  if (id === '') return null;
  return {
    id,
    requesterName: valueText(value.requesterName),
    action: valueText(value.action),
    category: valueText(value.category),
    categoryLabel: valueText(value.categoryLabel),
    reason: valueText(value.reason),
  };
}

/** The pending list answer: the list itself, or a record whose `toApprove` is the list. */
export function workRequestList(answer: unknown): WorkRequest[] {
  const list = Array.isArray(answer)
    ? answer
    : isRecord(answer) && Array.isArray(answer.toApprove)
      ? answer.toApprove
      : [];
  const seen = new Set<string>();
  const out: WorkRequest[] = [];
  for (const entry of list) {
    const request = toWorkRequest(entry);
    if (request && !seen.has(request.id)) {
      seen.add(request.id);
      out.push(request);
    }
  }
  return out;
}

/** A request from the channel goes first, unless it is already listed. */
export function addWorkRequest(list: readonly WorkRequest[], request: WorkRequest): WorkRequest[] {
  return list.some((r) => r.id === request.id) ? [...list] : [request, ...list];
}

export const SHOWN_WORK_REQUESTS = 3;

export function workRequestCategoryLine(request: WorkRequest): string {
  const label = request.categoryLabel || request.category;
  return request.reason ? (label ? `${label} · ${request.reason}` : request.reason) : label;
}

// ---- task detail ----

export type TaskStatus = 'approval_required' | 'processing' | 'waiting' | 'completed' | 'failed' | 'cancelled';

const SERVICE_STATUS: Record<string, TaskStatus> = {
  IN_PROGRESS: 'processing',
  AWAITING_APPROVAL: 'approval_required',
  DONE: 'completed',
  FAILED: 'failed',
  CANCELLED: 'cancelled',
};

const KNOWN: readonly TaskStatus[] = ['approval_required', 'processing', 'waiting', 'completed', 'failed', 'cancelled'];

export function taskStatus(status: unknown): TaskStatus {
  const text = asText(status);
  if (SERVICE_STATUS[text]) return SERVICE_STATUS[text];
  return (KNOWN as readonly string[]).includes(text) ? (text as TaskStatus) : 'waiting';
}

export const STATUS_LABEL: Record<TaskStatus, string> = {
  approval_required: '승인 필요',
  processing: '진행중',
  waiting: '대기중',
  completed: '완료',
  failed: '실패',
  cancelled: '취소됨',
};

export function isTaskRunning(task: { status?: unknown; report?: unknown }): boolean {
  const status = asText(task.status);
  if (status === 'IN_PROGRESS' || status === 'processing') return true;
  const report = task.report;
  return isRecord(report) && isRecord(report.answer) && report.answer.isProgress === true;
}

export function awaitsApproval(status: unknown): boolean {
  return status === 'approval_required' || status === 'AWAITING_APPROVAL';
}

const APPROVAL_STATUS: Record<string, string> = {
  approved: '승인',
  rejected: '거절',
  expired: '만료',
  cancelled: '취소',
};

export function approvalStatusLabel(status: unknown): string {
  return APPROVAL_STATUS[asText(status)] ?? '대기';
}

/**
 * "{n}ms" under a second, "{s.s}초" below 10 s, "{s}초" below a minute, else "{m}분 {s}초".
 * The value is rounded once, to the unit shown, before it is split, so 119,700 ms is "2분 0초".
 */
export function durationText(ms: unknown): string {
  const value = typeof ms === 'number' && Number.isFinite(ms) ? Math.max(0, ms) : 0;
  const wholeMs = Math.round(value);
  if (wholeMs < 1000) return `${wholeMs}ms`;
  const tenths = Math.round(value / 100);
  if (tenths < 100) return `${(tenths / 10).toFixed(1)}초`;
  const seconds = Math.round(value / 1000);
  if (seconds < 60) return `${seconds}초`;
  return `${Math.floor(seconds / 60)}분 ${seconds % 60}초`;
}

export const TAIL_LINES = 60;
export const TAIL_CHARS = 6000;

/** The end of a command's output: its last 60 lines, then at most the last 6000 characters of those. */
export function outputTail(output: string): { text: string; cut: boolean } {
  // Walk back over line breaks from the end instead of splitting a possibly huge text.
  const end = output.endsWith('\n') ? output.length - 1 : output.length;
  let cutAt = -1;
  let found = 0;
  for (let search = end - 1; search >= 0;) {
    const i = output.lastIndexOf('\n', search);
    if (i === -1) break;
    found += 1;
    if (found === TAIL_LINES) {
      cutAt = i;
      break;
    }
    search = i - 1;
  }
  let text = output.slice(cutAt + 1);
  let cut = cutAt !== -1;
  if (text.length > TAIL_CHARS) {
    text = text.slice(text.length - TAIL_CHARS);
    cut = true;
  }
  return { text, cut };
}

export const REQUEST_CLAMP_CHARS = 600;
export const REQUEST_CLAMP_LINES = 8;

export function requestNeedsClamp(text: string): boolean {
  if (text.length > REQUEST_CLAMP_CHARS) return true;
  let lines = 1;
  for (let i = text.indexOf('\n'); i !== -1; i = text.indexOf('\n', i + 1)) {
    lines += 1;
    if (lines > REQUEST_CLAMP_LINES) return true;
  }
  return false;
}

/** "3월 5일 14:07"-style decision time; empty when the text is not a date. */
export function decidedAtText(value: unknown, locale = 'ko-KR'): string {
  if (typeof value !== 'string' && typeof value !== 'number') return '';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  return date.toLocaleString(locale, {
    month: 'numeric',
    day: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    hour12: false,
  });
}

export function lookedLine(looked: unknown): string {
  if (!isRecord(looked)) return '';
  const count = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.round(v) : 0);
  const parts = [
    count(looked.reads) ? `파일 ${count(looked.reads)}개 읽음` : '',
    count(looked.searches) ? `검색 ${count(looked.searches)}번` : '',
    count(looked.web) ? `웹 ${count(looked.web)}번` : '',
  ];
  return parts.filter(Boolean).join(' · ');
}
