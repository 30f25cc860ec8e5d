import type { ChatListItem } from './chatListItem';

/** Root id → its tabs by `tabOrder`. Grouping is one level deep. */
export type TabGroups = Map<string, ChatListItem[]>;

export function buildTabGroups(items: readonly ChatListItem[]): TabGroups {
  const byId = new Map(items.map((item) => [item.id, item]));
  const isTabOf = (item: ChatListItem): boolean =>
    item.parentId !== null && item.parentId !== item.id && byId.has(item.parentId);
  const groups: TabGroups = new Map();
  for (const item of items) {
    if (!isTabOf(item)) continue;
    const parent = byId.get(item.parentId as string) as ChatListItem;
    // A tab of a tab stays a row of its own.
    if (isTabOf(parent)) continue;
    const tabs = groups.get(parent.id);
    if (tabs) tabs.push(item);
    else groups.set(parent.id, [item]);
  }
  for (const tabs of groups.values()) tabs.sort((a, b) => a.tabOrder - b.tabOrder);
  return groups;
}

/** Ids of every conversation shown inside a group rather than as a row. */
export function groupedTabIds(groups: TabGroups): Set<string> {
  const ids = new Set<string>();
  for (const tabs of groups.values()) for (const tab of tabs) ids.add(tab.id);
  return ids;
}

/** Newest time of a room and its tabs. */
export function groupTime(item: ChatListItem, groups: TabGroups): number {
  let time = item.time;
  for (const tab of groups.get(item.id) ?? []) if (tab.time > time) time = tab.time;
  return time;
}

/** Activity order: newest first, stable for ties. */
export function activityOrder(items: readonly ChatListItem[], groups: TabGroups): ChatListItem[] {
  const times = new Map(items.map((item) => [item.id, groupTime(item, groups)]));
  return [...items].sort((a, b) => {
    const ta = times.get(a.id) ?? 0;
    const tb = times.get(b.id) ?? 0;
    if (ta !== tb) return tb - ta;
    if (ta !== 0) return 0;
    if (a.lastMessageTime && b.lastMessageTime) {
      return a.lastMessageTime === b.lastMessageTime ? 0 : a.lastMessageTime < b.lastMessageTime ? 1 : -1;
    }
    if (a.lastMessageTime) return -1;
    if (b.lastMessageTime) return 1;
    return 0;
  });
}
