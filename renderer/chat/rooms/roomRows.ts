import type { ChatListItem } from './chatListItem';
import { groupedTabIds, type TabGroups } from './tabGroups';

/** One row of the room list, with the badges of its group. */
export interface RoomRow {
  item: ChatListItem;
  /** Tabs listed under the root while expanded (filtered by the search). */
  tabs: ChatListItem[];
  hasTabs: boolean;
  /** "탭 {n}": tabs plus the root. */
  tabCount: number;
  expanded: boolean;
  working: boolean;
  pending: number;
  unread: number;
  lastMessageTime: string;
  lastMessage: string;
  selected: boolean;
}

export interface RowOptions {
  search: string;
  openId: string | null;
  /** The user's expand toggles by root id. */
  toggles: ReadonlyMap<string, boolean>;
}

// Lower-cased names, made once per item (items are replaced, never changed): a keystroke
// over a long list only compares.
const lowerNames = new WeakMap<ChatListItem, string>();

function matches(item: ChatListItem, query: string): boolean {
  if (query === '') return true;
  let name = lowerNames.get(item);
  if (name === undefined) {
    name = item.name.toLowerCase();
    lowerNames.set(item, name);
  }
  return name.includes(query);
}

export function roomRows(ordered: readonly ChatListItem[], groups: TabGroups, options: RowOptions): RoomRow[] {
  const query = options.search.trim().toLowerCase();
  const inGroup = groupedTabIds(groups);
  const rows: RoomRow[] = [];
  for (const item of ordered) {
    if (inGroup.has(item.id) || item.channelId !== null) continue;
    const allTabs = groups.get(item.id) ?? [];
    const rootMatches = matches(item, query);
    const matchingTabs = query === '' ? allTabs : allTabs.filter((tab) => matches(tab, query));
    if (!rootMatches && matchingTabs.length === 0) continue;
    rows.push(groupRow(item, allTabs, rootMatches ? allTabs : matchingTabs, query !== '', options));
  }
  return rows;
}

function groupRow(
  item: ChatListItem,
  allTabs: ChatListItem[],
  shownTabs: ChatListItem[],
  searching: boolean,
  { openId, toggles }: RowOptions,
): RoomRow {
  const openInGroup = openId === item.id || allTabs.some((tab) => tab.id === openId);
  const expanded = allTabs.length > 0 && (searching || (toggles.get(item.id) ?? openInGroup));
  let newest = item;
  let working = item.isWorking;
  let pending = item.pendingApprovalCount;
  let unread = item.unreadCount;
  for (const tab of allTabs) {
    if (tab.isWorking) working = true;
    pending += tab.pendingApprovalCount;
    if (!expanded) unread += tab.unreadCount;
    if (tab.time > newest.time) newest = tab;
  }
  const face = expanded ? item : newest;
  return {
    item,
    tabs: expanded ? shownTabs : [],
    hasTabs: allTabs.length > 0,
    tabCount: allTabs.length + 1,
    expanded,
    working,
    pending,
    unread,
    lastMessageTime: face.lastMessageTime,
    lastMessage: face.lastMessage,
    selected: openId === item.id || (!expanded && openInGroup),
  };
}

/** Where a click on a group row leads. */
export function groupClickTarget(
  rootId: string,
  tabs: readonly ChatListItem[],
  openId: string | null,
  rememberedTab: string | null,
): string {
  if (openId === rootId || tabs.some((tab) => tab.id === openId)) return rootId;
  if (rememberedTab && tabs.some((tab) => tab.id === rememberedTab)) return rememberedTab;
  return rootId;
}

/**
 * The room to open when none is open: the stored id once the list holds it,
 * else the first root room outside channels, else the first room outside channels.
 */
export function fallbackRoom(items: readonly ChatListItem[], storedId: string | null): string | null {
  if (storedId && items.some((item) => item.id === storedId)) return storedId;
  const root = items.find((item) => item.channelId === null && item.parentId === null);
  if (root) return root.id;
  return items.find((item) => item.channelId === null)?.id ?? null;
}

/**
 * The rows while a pointer is pressed on the list: the order shown at the press,
 * each row with its fresh record, rows that went away kept in their place and new
 * ones after the others. Nothing moves under the pointer until it is released.
 */
export function heldOrder(held: readonly RoomRow[], live: readonly RoomRow[]): RoomRow[] {
  const fresh = new Map(live.map((row) => [row.item.id, row]));
  const kept = held.map((row) => fresh.get(row.item.id) ?? row);
  const shown = new Set(held.map((row) => row.item.id));
  return [...kept, ...live.filter((row) => !shown.has(row.item.id))];
}

/** The entries the arrow keys move through, in screen order: each row, then its listed tabs. */
export function navKeys(rows: readonly RoomRow[]): string[] {
  return rows.flatMap((row) => [row.item.id, ...row.tabs.map((tab) => tab.id)]);
}

/** The entry a key moves to from `current`; null for other keys. */
export function nextNavKey(keys: readonly string[], current: string | null, key: string): string | null {
  if (keys.length === 0) return null;
  const at = current === null ? -1 : keys.indexOf(current);
  switch (key) {
    case 'ArrowDown':
      return keys[at < 0 ? 0 : Math.min(keys.length - 1, at + 1)];
    case 'ArrowUp':
      return keys[at < 0 ? 0 : Math.max(0, at - 1)];
    case 'Home':
      return keys[0];
    case 'End':
      return keys[keys.length - 1];
    default:
      return null;
  }
}
