import { asFiniteNumber, asText, isRecord } from '../../core/lib';
import { readStatus, type KnowledgeSource, type SourceStatus } from '../records';

export interface SourceEvent {
  id: string;
  status: SourceStatus;
  error: string | null;
  title: string;
  cardCount: number;
}

/** A "knowledge:source" payload, or null when it names no source. */
export function readSourceEvent(payload: unknown): SourceEvent | null {
  if (!isRecord(payload) || asText(payload.id) === '') return null;
  return {
    id: asText(payload.id),
    status: readStatus(payload.status),
    error: typeof payload.error === 'string' ? payload.error : null,
    title: asText(payload.title),
    cardCount: Math.max(0, Math.trunc(asFiniteNumber(payload.cardCount) ?? 0)),
  };
}

/** The list with the event's status and error applied in place; the same list when the source is not in it. */
export function applySourceEvent(sources: KnowledgeSource[], event: SourceEvent): KnowledgeSource[] {
  const at = sources.findIndex((s) => s.id === event.id);
  if (at < 0) return sources;
  const next = sources.slice();
  next[at] = { ...sources[at], status: event.status, error: event.error };
  return next;
}

/** The toast text of a finished source, or null for statuses that only change the row. */
export function eventToastText(event: SourceEvent, knownTitle = ''): string | null {
  // An event without a title falls back to the title already shown in the list.
  const title = event.title || knownTitle || '알려준 것';
  if (event.status === 'READY') return `"${title}" 정리가 끝났어요. 기억한 것 ${event.cardCount}개`;
  if (event.status === 'FAILED') return `"${title}" 정리하지 못했어요`;
  return null;
}

/** The row's state line: progress or failure first, then the parts joined by " · ". */
export function sourceLine(source: KnowledgeSource, kindText: string, timeText: string): string {
  const parts =
    source.status === 'READY'
      ? [source.category, `기억한 것 ${source.cardCount}개`, kindText, timeText]
      : [kindText, timeText];
  return parts.filter((p) => p !== '').join(' · ');
}

/** Puts a newly taught source at the head, replacing an entry with the same id. */
export function withNewSource(sources: KnowledgeSource[] | null, source: KnowledgeSource): KnowledgeSource[] {
  return [source, ...(sources ?? []).filter((s) => s.id !== source.id)];
}
