// The room switcher's list: rooms and tabs found by their names, their agent's
// name and their root room's name, Korean initial consonants included; the
// rooms opened last come first.
import { hangulIndexOf } from './hangul';
import { foldCase } from './textSearch';

export interface SwitcherRoom {
  id: string;
  name: string;
  /** "vane" for an agent room, "group" or "user" for people rooms. */
  kind: 'vane' | 'group' | 'user';
  /** The agent of an agent room. */
  agentName: string;
  /** The root room's name when this is a tab of it. */
  parentName: string;
}

export interface SwitcherEntry extends SwitcherRoom {
  /** Folded search keys of the name (also without its spaces: "ㅈㄱㅂㄱ" finds "주간 보고"). */
  nameKeys: readonly string[];
  /** Folded agent's and root room's names. */
  otherKeys: readonly string[];
  /** Position in the room list's own order, the tie-breaker. */
  listIndex: number;
}

export function switcherEntries(rooms: readonly SwitcherRoom[]): SwitcherEntry[] {
  return rooms.map((room, listIndex) => {
    const name = foldCase(room.name);
    const joined = name.replace(/\s+/g, '');
    return {
      ...room,
      nameKeys: joined === name ? [name] : [name, joined],
      otherKeys: [room.agentName, room.parentName].filter((k) => k !== '').map(foldCase),
      listIndex,
    };
  });
}

// Lower is better: the name over other keys, a start over the middle, the exact text over initials.
function keyScore(keys: readonly string[], query: string): number {
  let best = -1;
  for (const key of keys) {
    const exact = key.indexOf(query);
    const at = exact >= 0 ? exact : hangulIndexOf(key, query);
    if (at < 0) continue;
    const s = (at === 0 ? 0 : 2) + (exact >= 0 ? 0 : 1);
    if (best < 0 || s < best) best = s;
  }
  return best;
}

function score(entry: SwitcherEntry, query: string): number {
  const own = keyScore(entry.nameKeys, query);
  if (own >= 0) return own;
  const other = keyScore(entry.otherKeys, query);
  return other < 0 ? -1 : 4 + other;
}

export const SWITCHER_LIMIT = 20;

/**
 * The entries matching `query`, best first; among equals the more recently
 * opened room, then the room list's order. Without a query: recent rooms, then
 * the list.
 */
export function searchRooms(
  entries: readonly SwitcherEntry[],
  query: string,
  recent: readonly string[],
  limit = SWITCHER_LIMIT,
): SwitcherEntry[] {
  const needle = foldCase(query.trim());
  const recency = new Map<string, number>();
  recent.forEach((id, i) => {
    if (!recency.has(id)) recency.set(id, i);
  });
  const scored: { entry: SwitcherEntry; score: number; recent: number }[] = [];
  for (const entry of entries) {
    const s = needle === '' ? 0 : score(entry, needle);
    if (s >= 0) scored.push({ entry, score: s, recent: recency.get(entry.id) ?? Number.MAX_SAFE_INTEGER });
  }
  scored.sort((a, b) => a.score - b.score || a.recent - b.recent || a.entry.listIndex - b.entry.listIndex);
  return scored.slice(0, limit).map((s) => s.entry);
}

export const RECENT_LIMIT = 20;

/** The recent list after opening `id`: it moves to the front, the list stays short. */
export function rememberRecent(recent: readonly string[], id: string, limit = RECENT_LIMIT): string[] {
  return [id, ...recent.filter((r) => r !== id)].slice(0, limit);
}

/** What a screen reader hears as the list changes. */
export function resultsAnnouncement(count: number, query: string): string {
  if (query.trim() === '') return count === 0 ? '대화방이 없어요' : `최근 대화방 ${count}개`;
  return count === 0 ? `'${query.trim()}'에 맞는 대화방이 없어요` : `대화방 ${count}개 찾음`;
}

export interface ListedRoom {
  id: string;
  name: string;
  type: SwitcherRoom['kind'];
  channelId: string | null;
}

/**
 * The switcher's rooms in the room list's order, each tabbed room followed by
 * its tabs; channel inquiries stay in their channel.
 */
export function switcherRooms(
  ordered: readonly ListedRoom[],
  groups: ReadonlyMap<string, readonly ListedRoom[]>,
  agentName: (id: string) => string,
): SwitcherRoom[] {
  const tabIds = new Set<string>();
  for (const tabs of groups.values()) for (const tab of tabs) tabIds.add(tab.id);
  const out: SwitcherRoom[] = [];
  const add = (room: ListedRoom, parentName: string) =>
    out.push({ id: room.id, name: room.name, kind: room.type, agentName: agentName(room.id), parentName });
  for (const room of ordered) {
    if (room.channelId !== null || tabIds.has(room.id)) continue;
    add(room, '');
    for (const tab of groups.get(room.id) ?? []) add(tab, room.name);
  }
  return out;
}
