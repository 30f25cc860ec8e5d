// The user's own room order ("chat-order") and how fresh lists merge into it.
// The order is kept as ids only: a row always shows the room's fresh record,
// and a room that is gone has no row, whichever way the list changed.

/** First display: rooms missing from the stored order first (activity order), then the stored ones that exist. */
export function restoreOrder(stored: readonly string[], activityIds: readonly string[]): string[] {
  const existing = new Set(activityIds);
  const named = new Set(stored);
  const kept = stored.filter((id, index) => existing.has(id) && stored.indexOf(id) === index);
  return [...activityIds.filter((id) => !named.has(id)), ...kept];
}

/**
 * A later list: new rooms go to the front in activity order (then the order is
 * stored); rooms that are gone drop out either way.
 */
export function mergeOrder(
  current: readonly string[],
  activityIds: readonly string[],
): { ids: string[]; store: boolean } {
  const existing = new Set(activityIds);
  const known = new Set(current);
  const added = activityIds.filter((id) => !known.has(id));
  const kept = current.filter((id) => existing.has(id));
  if (added.length > 0) return { ids: [...added, ...kept], store: true };
  return { ids: kept.length === current.length ? (current as string[]) : kept, store: false };
}

/** Moves `moving` to the place of `target`. */
export function moveId(ids: readonly string[], moving: string, target: string): string[] {
  const from = ids.indexOf(moving);
  const to = ids.indexOf(target);
  if (from < 0 || to < 0 || from === to) return [...ids];
  const next = [...ids];
  next.splice(from, 1);
  next.splice(to, 0, moving);
  return next;
}
