import { isRecord } from '../lib';
/** One room as the interface keeps it, derived from the service's record. */
export interface Conversation {
  id: string;
  name: string;
  type: string;
  isVane: boolean;
  vaneId: string | null;
  vane: ConversationVane | null;
  channelId: string | null;
  unread: number;
  memberCount: number;
  lastMessage?: string;
  lastMessageAt?: string;
  metadata: Record<string, unknown>;
  activeTaskCount: number;
  parentId: string | null;
  tabOrder: number;
  isWorking: boolean;
  pendingApprovalCount: number;
}

export interface ConversationVane {
  id?: string;
  name?: string;
  teamId?: string | null;
  teamName?: string | null;
  [field: string]: unknown;
}

/** A message as the service sends it in history and live events. */
export interface Message {
  id: string;
  conversationId: string;
  senderId: string;
  content: string;
  createdAt?: string;
  timestamp?: string;
  isProgress?: boolean;
  aiMetadata?: { inProgress?: boolean; [field: string]: unknown };
  isRead?: boolean;
  [field: string]: unknown;
}

/** Sender id of everything an agent writes, and of its pseudo-member in a room. */
export const AGENT_SENDER_ID = 'ai-vane';

type Raw = Record<string, unknown>;

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

function count(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

export function toConversation(raw: Raw): Conversation {
  const vane = isRecord(raw.vane) ? (raw.vane as ConversationVane) : null;
  const last = isRecord(raw.lastMessage) ? raw.lastMessage : null;
  const conversation: Conversation = {
    id: String(raw.id),
    name: text(raw.title) ?? '대화',
    type: String(raw.type ?? ''),
    isVane: raw.type === 'AI_ASSISTANT',
    vaneId: text(raw.vaneId) ?? (vane && text(vane.id)) ?? null,
    vane,
    channelId: text(raw.channelId),
    unread: count(raw.unreadCount),
    memberCount: count(raw.memberCount),
    metadata: isRecord(raw.metadata) ? raw.metadata : {},
    activeTaskCount: count(raw.activeTaskCount),
    parentId: text(raw.parentId),
    tabOrder: count(raw.tabOrder),
    isWorking: Boolean(raw.isWorking),
    pendingApprovalCount: count(raw.pendingApprovalCount),
  };
  const lastMessage = last ? last.content : undefined;
  if (typeof lastMessage === 'string') conversation.lastMessage = lastMessage;
  const lastMessageAt = (last && text(last.createdAt)) ?? text(raw.lastMessageAt);
  if (lastMessageAt) conversation.lastMessageAt = lastMessageAt;
  return conversation;
}

export function toConversations(answer: unknown): Conversation[] {
  return Array.isArray(answer) ? answer.filter(isRecord).map(toConversation) : [];
}
