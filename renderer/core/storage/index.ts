import { localStore } from './localStore';

// Every local-storage key of the interface, typed, read and written only here.
// Values are always text in storage; each key converts at this edge.

export interface StoredValue<T> {
  get(): T | null;
  set(value: T): void;
  remove(): void;
}

function textKey(key: string): StoredValue<string> {
  return {
    get: () => localStore.get(key),
    set: (value) => localStore.set(key, value),
    remove: () => localStore.remove(key),
  };
}

/** A list of ids kept as JSON; anything else stored under the key reads as nothing. */
/** A list of ids kept as JSON; a value that does not read as one is logged with `unreadable` and ignored. */
function idListKey(key: string, unreadable: string): StoredValue<string[]> {
  return {
    get: () => {
      const text = localStore.get(key);
      if (text === null) return null;
      try {
        const parsed: unknown = JSON.parse(text);
        if (!Array.isArray(parsed)) throw new TypeError(`not a list: ${text.slice(0, 80)}`);
        return parsed.filter((id): id is string => typeof id === 'string');
      } catch (error) {
        console.warn(unreadable, error);
        return null;
      }
    },
    set: (ids) => localStore.set(key, JSON.stringify(ids)),
    remove: () => localStore.remove(key),
  };
}

/** A flag kept as "1" or "0". */
function flagKey(key: string): StoredValue<boolean> {
  return {
    get: () => {
      const text = localStore.get(key);
      return text === '1' ? true : text === '0' ? false : null;
    },
    set: (on) => localStore.set(key, on ? '1' : '0'),
    remove: () => localStore.remove(key),
  };
}

export const STORAGE_KEYS = {
  apiUrl: 'apiUrl',
  authToken: 'authToken',
  userId: 'userId',
  theme: 'theme',
  selectedChatId: 'selectedChatId',
  chatOrder: 'chat-order',
  roomPanelOpen: 'roomPanelOpen',
  roomTabLastPrefix: 'room-tab-last:',
  secretErasePending: 'secret-erase-pending',
  recentRoomsPrefix: 'recent-rooms:',
} as const;

export const storage = {
  /** The service's API root (configuration). */
  apiUrl: textKey(STORAGE_KEYS.apiUrl),
  /** The access token; written only by the session (core/session/token.ts). */
  authToken: textKey(STORAGE_KEYS.authToken),
  /** The signed-in user's id. */
  userId: textKey(STORAGE_KEYS.userId),
  /** "system", "light" or "dark". */
  theme: textKey(STORAGE_KEYS.theme),
  /** The last open room. */
  selectedChatId: textKey(STORAGE_KEYS.selectedChatId),
  /** The user's room order. */
  chatOrder: idListKey(STORAGE_KEYS.chatOrder, '채팅 순서 복원 실패:'),
  /** Whether the room panel is open. */
  roomPanelOpen: flagKey(STORAGE_KEYS.roomPanelOpen),
  /** The last open tab of a tabbed room. */
  roomTabLast: (rootId: string): StoredValue<string> => textKey(STORAGE_KEYS.roomTabLastPrefix + rootId),
  /** Protected-storage entries an earlier erase could not remove (names only, never values). */
  secretErasePending: idListKey(STORAGE_KEYS.secretErasePending, '[secureStore] 지울 키 목록을 읽지 못했어요:'),
  /** The rooms a user opened last, newest first (the room switcher's order). */
  recentRooms: (userId: string): StoredValue<string[]> =>
    idListKey(STORAGE_KEYS.recentRoomsPrefix + userId, '[RoomSwitcher] 최근 방 목록을 읽지 못했어요:'),
};
