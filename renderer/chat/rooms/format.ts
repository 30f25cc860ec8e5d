// Counts and times as the room list shows them.

let clock: Intl.DateTimeFormat | null = null;

/** Time of day in the Korean locale, two-digit hour and minute; "" for a missing or unparsable time. */
export function clockTime(value: unknown): string {
  const at = parseTime(value);
  if (at === 0) return '';
  clock ??= new Intl.DateTimeFormat('ko-KR', { hour: '2-digit', minute: '2-digit' });
  return clock.format(at);
}

/** Milliseconds since the epoch; 0 for anything that is not a readable time. */
export function parseTime(value: unknown): number {
  if (typeof value !== 'string' && typeof value !== 'number') return 0;
  if (value === '') return 0;
  const at = new Date(value).getTime();
  return Number.isFinite(at) ? at : 0;
}

/** Badge text: "99+" above 99. */
export function countBadge(count: number, cap = 99): string {
  return count > cap ? `${cap}+` : String(count);
}

/** Korean relative time of channel and inquiry rows; "" for an invalid time. */
export function relativeTime(value: unknown, now = Date.now()): string {
  const at = parseTime(value);
  if (at === 0) return '';
  const minutes = Math.floor((now - at) / 60_000);
  if (minutes < 1) return '방금 전';
  if (minutes < 60) return `${minutes}분 전`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${hours}시간 전`;
  const days = Math.floor(hours / 24);
  if (days < 7) return `${days}일 전`;
  return new Date(at).toLocaleDateString('ko-KR', { month: 'numeric', day: 'numeric' });
}
