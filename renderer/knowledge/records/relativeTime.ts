const MONTH_DAY = new Intl.DateTimeFormat('ko-KR', { month: 'long', day: 'numeric' });

/** "방금", "{n}분 전", "{n}시간 전", "{n}일 전", else the date; an unreadable time gives nothing. */
export function relativeTime(time: string, now = Date.now()): string {
  if (!time) return '';
  const at = new Date(time);
  if (Number.isNaN(at.getTime())) return '';
  const minutes = Math.round((now - at.getTime()) / 60000);
  if (minutes < 1) return '방금';
  if (minutes < 60) return `${minutes}분 전`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours}시간 전`;
  const days = Math.round(hours / 24);
  if (days < 7) return `${days}일 전`;
  return MONTH_DAY.format(at);
}
