import type { Conversation } from '../stores/conversationRecord';

// What tells the user, in which words, and how a burst folds: no I/O here.

export type NotifyEvent =
  | { kind: 'approval'; conversationId: string | null; action: string }
  | { kind: 'task'; conversationId: string | null; taskId: string; failed: boolean }
  | { kind: 'message'; conversationId: string; senderName: string | null; content: string };

/** Where a click on the notification leads. */
export interface NoticeTarget {
  conversationId: string | null;
  taskId: string | null;
}

export interface Notice {
  /** One notification per tag: a later one replaces it. */
  tag: string;
  title: string;
  body: string;
  target: NoticeTarget;
}

export const PREVIEW_CHARS = 120;
const APP_TITLE = 'Orvane';
/** Tag of notifications that belong to no room. */
export const NO_ROOM_TAG = 'app';

/** One line of plain text, cut with "…". */
export function plainPreview(text: string, max = PREVIEW_CHARS): string {
  const line = text.replace(/\s+/g, ' ').trim();
  return line.length > max ? `${line.slice(0, max - 1)}…` : line;
}

/** The room as the user knows it: "{parent} › {tab}" for a tab, else its name. */
export function roomTitle(conversations: readonly Conversation[], conversationId: string | null): string {
  if (conversationId === null) return APP_TITLE;
  const room = conversations.find((c) => c.id === conversationId);
  if (!room) return APP_TITLE;
  const parent = room.parentId ? conversations.find((c) => c.id === room.parentId) : undefined;
  return parent ? `${parent.name} › ${room.name}` : room.name;
}

export function describe(event: NotifyEvent, conversations: readonly Conversation[]): Notice {
  const tag = event.conversationId ?? NO_ROOM_TAG;
  const title = roomTitle(conversations, event.conversationId);
  switch (event.kind) {
    case 'approval':
      return {
        tag,
        title,
        body: event.action ? `승인이 필요해요 · ${plainPreview(event.action)}` : '승인이 필요한 작업이 있어요',
        target: { conversationId: event.conversationId, taskId: null },
      };
    case 'task':
      return {
        tag,
        title,
        body: event.failed ? '바네가 작업을 끝내지 못했어요' : '바네가 작업을 마쳤어요',
        target: { conversationId: event.conversationId, taskId: event.taskId },
      };
    case 'message': {
      const preview = plainPreview(event.content) || '새 메시지';
      return {
        tag,
        title,
        body: event.senderName ? `${plainPreview(event.senderName, 40)}: ${preview}` : preview,
        target: { conversationId: event.conversationId, taskId: null },
      };
    }
  }
}

/**
 * Folds a burst into one notification per room: the newest text, with how
 * many more came before it, until the user is back in the window.
 */
export class NoticeFolder {
  private readonly counts = new Map<string, number>();

  fold(notice: Notice): Notice {
    const count = (this.counts.get(notice.tag) ?? 0) + 1;
    this.counts.set(notice.tag, count);
    return count === 1 ? notice : { ...notice, body: `${notice.body}\n외 ${count - 1}건이 더 있어요` };
  }

  reset(): void {
    this.counts.clear();
  }
}

export function isPeopleRoom(c: Conversation): boolean {
  return !c.isVane && c.channelId === null;
}

/** Pending approvals plus unread people-room messages, as the room list counts them. */
export function badgeCount(conversations: readonly Conversation[]): number {
  let count = 0;
  for (const c of conversations) {
    if (c.channelId !== null) continue;
    count += Math.max(0, c.pendingApprovalCount);
    if (!c.isVane) count += Math.max(0, c.unread);
  }
  return count;
}

function timeOf(text: string | undefined): number {
  const t = text ? Date.parse(text) : NaN;
  return Number.isFinite(t) ? t : 0;
}

/**
 * People rooms whose newest message is newer than any this user was told of
 * and that gained unread messages between two room lists. `told` holds, per
 * room, the newest message time already notified (live events add to it).
 */
export function newPeopleMessages(
  previous: readonly Conversation[],
  next: readonly Conversation[],
  told: Map<string, number>,
): NotifyEvent[] {
  const before = new Map(previous.map((c) => [c.id, c]));
  const events: NotifyEvent[] = [];
  for (const room of next) {
    const old = before.get(room.id);
    if (!old || !isPeopleRoom(room) || room.unread <= old.unread) continue;
    const at = timeOf(room.lastMessageAt);
    if (at <= Math.max(timeOf(old.lastMessageAt), told.get(room.id) ?? 0)) continue;
    told.set(room.id, at);
    events.push({ kind: 'message', conversationId: room.id, senderName: null, content: room.lastMessage ?? '' });
  }
  return events;
}
