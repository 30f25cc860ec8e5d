import type { NotificationBridge } from '../bridge';
import { AGENT_SENDER_ID, type Conversation } from '../stores/conversationRecord';
import {
  badgeCount,
  describe,
  isPeopleRoom,
  newPeopleMessages,
  NO_ROOM_TAG,
  NoticeFolder,
  type NoticeTarget,
  type NotifyEvent,
} from './rules';

export interface NotifierDeps {
  bridge: Pick<NotificationBridge, 'show' | 'setBadge'>;
  conversations: () => readonly Conversation[];
  userId: () => string | null;
  /** The user's setting. */
  enabled: () => boolean;
  /** The window has the focus and is shown. */
  focused: () => boolean;
}

function record(payload: unknown): Record<string, unknown> | null {
  return typeof payload === 'object' && payload !== null ? (payload as Record<string, unknown>) : null;
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** Real-time payloads as notification events; null for what tells nobody. */
export function eventFrom(
  name: string,
  payload: unknown,
  conversations: readonly Conversation[],
  userId: string | null,
): NotifyEvent | null {
  const p = record(payload);
  if (!p) return null;
  const conversationId = text(p.conversationId);
  switch (name) {
    case 'approval:request':
      return text(p.requestId) ? { kind: 'approval', conversationId, action: text(p.action) ?? '' } : null;
    case 'task:completed':
    case 'task:updated': {
      const taskId = text(p.taskId);
      const failed = p.status === 'FAILED' || p.status === 'failed';
      if (!taskId || (name === 'task:updated' && !failed)) return null;
      return { kind: 'task', conversationId, taskId, failed };
    }
    case 'new_message': {
      if (!conversationId || p.isProgress === true) return null;
      const sender = text(p.senderId);
      if (sender !== null && sender === userId) return null;
      const room = conversations.find((c) => c.id === conversationId);
      if (!room || !isPeopleRoom(room)) return null;
      const name = sender === AGENT_SENDER_ID ? '바네' : text(record(p.sender)?.name);
      return {
        kind: 'message',
        conversationId,
        senderName: name,
        content: typeof p.content === 'string' ? p.content : '',
      };
    }
    default:
      return null;
  }
}

/** Decides, words and folds the desktop notifications and keeps the badge. */
export function createNotifier(deps: NotifierDeps) {
  const folder = new NoticeFolder();
  const targets = new Map<string, NoticeTarget>();
  // Per people room, the newest message time already told (so a list refresh does not repeat a live one).
  const told = new Map<string, number>();
  let badge = -1;

  const notify = (event: NotifyEvent) => {
    if (deps.focused() || !deps.enabled()) return;
    const notice = folder.fold(describe(event, deps.conversations()));
    targets.set(notice.tag, notice.target);
    deps.bridge.show(notice.tag, notice.title, notice.body).catch(() => {});
  };

  return {
    /** One real-time event. */
    onEvent(name: string, payload: unknown) {
      const event = eventFrom(name, payload, deps.conversations(), deps.userId());
      if (!event) return;
      if (event.kind === 'message') {
        const at = Date.parse(String(record(payload)?.createdAt ?? ''));
        told.set(event.conversationId, Math.max(told.get(event.conversationId) ?? 0, Number.isFinite(at) ? at : 0));
      }
      notify(event);
    },

    /** A new room list: messages of people rooms that no live event told of, and the badge. */
    onConversations(next: readonly Conversation[], previous: readonly Conversation[]) {
      for (const event of newPeopleMessages(previous, next, told)) notify(event);
      const count = badgeCount(next);
      if (count !== badge) {
        badge = count;
        deps.bridge.setBadge(count).catch(() => {});
      }
    },

    /** The user is back in the window: the next burst starts anew. */
    onFocus() {
      folder.reset();
    },

    /** Where the notification with this tag leads. */
    targetOf(tag: string): NoticeTarget {
      return targets.get(tag) ?? { conversationId: tag === NO_ROOM_TAG ? null : tag, taskId: null };
    },
  };
}

export type Notifier = ReturnType<typeof createNotifier>;
