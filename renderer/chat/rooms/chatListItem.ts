import type { Conversation } from '../../core/stores/conversationRecord';
import { clockTime, parseTime } from './format';

export type ChatListType = 'vane' | 'group' | 'user';

/** One room as the list shows it. */
export interface ChatListItem {
  id: string;
  name: string;
  type: ChatListType;
  lastMessage: string;
  lastMessageTime: string;
  lastMessageAt: string | null;
  /** Parsed `lastMessageAt`; 0 when missing or unreadable. */
  time: number;
  unreadCount: number;
  vaneId: string | null;
  channelId: string | null;
  parentId: string | null;
  tabOrder: number;
  isWorking: boolean;
  pendingApprovalCount: number;
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function lastText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'object' && value !== null) {
    const content = (value as { content?: unknown }).content;
    if (typeof content === 'string') return content;
  }
  return '';
}

// Records are replaced, never changed in place: one derived item per record object.
const derived = new WeakMap<Conversation, ChatListItem>();

export function toChatListItem(conversation: Conversation): ChatListItem {
  const known = derived.get(conversation);
  if (known) return known;
  const c = conversation as Conversation & { title?: unknown };
  const time = parseTime(c.lastMessageAt);
  const item: ChatListItem = {
    id: String(c.id),
    name: text(c.title) ?? text(c.name) ?? '대화',
    type: c.type === 'AI_ASSISTANT' || c.isVane ? 'vane' : count(c.memberCount) > 2 ? 'group' : 'user',
    lastMessage: lastText(c.lastMessage),
    lastMessageTime: clockTime(c.lastMessageAt),
    lastMessageAt: time > 0 ? String(c.lastMessageAt) : null,
    time,
    unreadCount: count(c.unread),
    vaneId: text(c.vaneId),
    channelId: text(c.channelId),
    parentId: text(c.parentId),
    tabOrder: typeof c.tabOrder === 'number' && Number.isFinite(c.tabOrder) ? c.tabOrder : 0,
    isWorking: c.isWorking === true,
    pendingApprovalCount: count(c.pendingApprovalCount),
  };
  derived.set(conversation, item);
  return item;
}
