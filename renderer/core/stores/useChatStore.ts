import { create } from 'zustand';
import { conversationsApi } from '../api/conversationsApi';
import { forgetRoomSettings } from '../secureStore';
import { toConversations, type Conversation } from './conversationRecord';

export const REFRESH_SOON_DELAY_MS = 800;

/** Whether the room list has been read once: a list that never loaded is not an empty one. */
export type RoomListLoad = 'loading' | 'loaded' | 'failed';

interface ChatState {
  conversations: Conversation[];
  listLoad: RoomListLoad;
  openConversationId: string | null;
  fetchConversations: () => Promise<void>;
  refreshConversationsSoon: () => void;
  setRoomWorking: (conversationId: string, working: boolean) => void;
  leaveConversation: (conversationId: string) => Promise<void>;
  setOpenConversationId: (conversationId: string | null) => void;
}

export const useChatStore = create<ChatState>()((set, get) => {
  // One timer for the whole store: bursts of events collapse into one load. A
  // call inside the wait only moves the due time; the timer waits on when it
  // fires, so a burst costs one timer rather than one per event.
  let soonTimer: ReturnType<typeof setTimeout> | undefined;
  let soonDueAt = 0;
  const waitForSoon = (ms: number) => {
    soonTimer = setTimeout(() => {
      const left = soonDueAt - Date.now();
      // More than the whole delay left: the clock went back, so load now.
      if (left > 0 && left <= REFRESH_SOON_DELAY_MS) {
        waitForSoon(left);
        return;
      }
      soonTimer = undefined;
      get()
        .fetchConversations()
        .catch(() => {});
    }, ms);
  };

  return {
    conversations: [],
    listLoad: 'loading',
    openConversationId: null,

    async fetchConversations() {
      try {
        const answer = await conversationsApi.list();
        set({ conversations: toConversations(answer ?? []), listLoad: 'loaded' });
      } catch (error) {
        console.error('[ChatStore] Failed to fetch conversations:', error);
        if (get().listLoad !== 'loaded') set({ listLoad: 'failed' });
      }
    },

    refreshConversationsSoon() {
      soonDueAt = Date.now() + REFRESH_SOON_DELAY_MS;
      if (soonTimer === undefined) waitForSoon(REFRESH_SOON_DELAY_MS);
    },

    setRoomWorking(conversationId, working) {
      const { conversations } = get();
      const index = conversations.findIndex((c) => c.id === conversationId);
      if (index < 0 || conversations[index].isWorking === working) return;
      const next = conversations.slice();
      next[index] = { ...conversations[index], isWorking: working };
      set({ conversations: next });
    },

    async leaveConversation(conversationId) {
      await conversationsApi.leave(conversationId);
      set({ conversations: get().conversations.filter((c) => c.id !== conversationId) });
      get().refreshConversationsSoon();
      // Never holds the leave up: a failed erase is retried at the next start.
      void forgetRoomSettings([conversationId]);
    },

    setOpenConversationId(conversationId) {
      set({ openConversationId: conversationId });
    },
  };
});
