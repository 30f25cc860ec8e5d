import { isRecord } from '../../core/lib';
// Activity events as the service sends them, read defensively, and merged per message by `seq`.

export interface ActivityEvent {
  messageId: string;
  conversationId?: string;
  seq: number;
  kind: string;
  tool?: string;
  toolId?: string;
  phase?: string;
  summary: string;
  detail: Record<string, unknown> | null;
  durationMs?: number;
  at?: string;
}

function text(value: unknown): string | undefined {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return undefined;
}

/** One event from the wire; null when it names no message or has no usable `seq`. */
export function readActivityEvent(value: unknown): ActivityEvent | null {
  if (!isRecord(value)) return null;
  const messageId = text(value.messageId);
  const seq = typeof value.seq === 'number' ? value.seq : typeof value.seq === 'string' ? Number(value.seq) : NaN;
  if (!messageId || !Number.isFinite(seq)) return null;
  const event: ActivityEvent = {
    messageId,
    seq,
    kind: text(value.kind) ?? '',
    summary: text(value.summary) ?? '',
    detail: isRecord(value.detail) ? value.detail : null,
  };
  const conversationId = text(value.conversationId);
  if (conversationId !== undefined) event.conversationId = conversationId;
  const tool = text(value.tool);
  if (tool) event.tool = tool;
  const toolId = text(value.toolId);
  if (toolId) event.toolId = toolId;
  const phase = text(value.phase);
  if (phase !== undefined) event.phase = phase;
  if (typeof value.durationMs === 'number' && Number.isFinite(value.durationMs) && value.durationMs >= 0) {
    event.durationMs = value.durationMs;
  }
  const at = text(value.at);
  if (at !== undefined) event.at = at;
  return event;
}

/** Index of the first event whose seq is not below `seq` (the list is ordered by seq). */
function lowerBound(list: readonly ActivityEvent[], seq: number): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (list[mid].seq < seq) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * Adds an event to a message's ordered list. The same `seq` twice (live and
 * fetched) is kept once; the list returned is the same object when nothing changed.
 */
export function mergeEvent(list: readonly ActivityEvent[], event: ActivityEvent): readonly ActivityEvent[] {
  const last = list.at(-1);
  if (!last || last.seq < event.seq) return [...list, event];
  const at = lowerBound(list, event.seq);
  if (at < list.length && list[at].seq === event.seq) return list;
  const next = list.slice();
  next.splice(at, 0, event);
  return next;
}

export function mergeEvents(
  list: readonly ActivityEvent[],
  events: readonly ActivityEvent[],
): readonly ActivityEvent[] {
  return events.reduce(mergeEvent, list);
}
