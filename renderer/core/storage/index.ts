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

/** Unsent composer drafts of one user, by room. */
export interface StoredDraft {
  text: string;
  /** Long pasted texts kept as blocks beside the text. */
  blocks: string[];
  /** Names of chosen files; their contents are never kept. */
  fileNames: string[];
  /** Milliseconds since the epoch; the oldest drafts go first when there are too many. */
  savedAt: number;
}

export type StoredDrafts = Record<string, StoredDraft>;

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

function toStoredDraft(value: unknown): StoredDraft | null {
  if (typeof value !== 'object' || value === null) return null;
  const raw = value as Record<string, unknown>;
  const draft: StoredDraft = {
    text: typeof raw.text === 'string' ? raw.text : '',
    blocks: textList(raw.blocks),
    fileNames: textList(raw.fileNames),
    savedAt: typeof raw.savedAt === 'number' && Number.isFinite(raw.savedAt) ? raw.savedAt : 0,
  };
  return draft.text || draft.blocks.length || draft.fileNames.length ? draft : null;
}

/** One user's drafts as JSON; damaged entries read as no draft. */
function draftsKey(key: string): StoredValue<StoredDrafts> {
  return {
    get: () => {
      const text = localStore.get(key);
      if (text === null) return null;
      try {
        const parsed: unknown = JSON.parse(text);
        if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
        const drafts: StoredDrafts = {};
        for (const [room, value] of Object.entries(parsed)) {
          const draft = toStoredDraft(value);
          if (draft) drafts[room] = draft;
        }
        return drafts;
      } catch {
        return null;
      }
    },
    set: (drafts) => localStore.set(key, JSON.stringify(drafts)),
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
  draftsPrefix: 'drafts:',
  notificationsOffPrefix: 'notifications-off:',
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
  /** One user's unsent drafts, by room. */
  drafts: (userId: string): StoredValue<StoredDrafts> => draftsKey(STORAGE_KEYS.draftsPrefix + userId),
  /** Removes the drafts of every user but the one given (null: of everyone). */
  removeDraftsExcept(userId: string | null): void {
    const keep = userId === null ? null : STORAGE_KEYS.draftsPrefix + userId;
    for (const key of localStore.keys()) {
      if (key.startsWith(STORAGE_KEYS.draftsPrefix) && key !== keep) localStore.remove(key);
    }
  },
  /** "1" when the user turned desktop notifications off; on by default. */
  notificationsOff: (userId: string): StoredValue<boolean> => flagKey(STORAGE_KEYS.notificationsOffPrefix + userId),
};
