import { isRecord } from '../lib';
// How live updates fold into a room's message list, and how history items are read.

export const AGENT_SENDER_ID = 'ai-vane';

export interface ChatMessage {
  id: string;
  conversationId?: string;
  senderId?: string;
  content?: string;
  createdAt?: string;
  isProgress?: boolean;
  isAI?: boolean;
  aiMetadata?: Record<string, unknown>;
  [field: string]: unknown;
}

export type LiveUpdate =
  { kind: 'new'; message: ChatMessage } | { kind: 'update'; id: string; content: unknown; isProgress: unknown };

export function applyUpdate(list: ChatMessage[], update: LiveUpdate): ChatMessage[] {
  if (update.kind === 'new') {
    if (list.some((m) => m.id === update.message.id)) return list;
    const message = update.message.senderId === AGENT_SENDER_ID ? { ...update.message, isAI: true } : update.message;
    return [...list, message];
  }
  if (!list.some((m) => m.id === update.id)) return list;
  return list.map((m) =>
    m.id === update.id ? { ...m, content: update.content as string, isProgress: update.isProgress as boolean } : m,
  );
}

export function applyUpdates(list: ChatMessage[], updates: readonly LiveUpdate[]): ChatMessage[] {
  return updates.reduce(applyUpdate, list);
}

/** A history answer as messages; null when it is not a list. */
export function readHistory(answer: unknown): ChatMessage[] | null {
  if (!Array.isArray(answer)) return null;
  return answer.filter(isRecord).map((item) => {
    const metadata = isRecord(item.aiMetadata) ? item.aiMetadata : undefined;
    const isProgress = typeof item.isProgress === 'boolean' ? item.isProgress : metadata?.inProgress === true;
    return {
      ...item,
      id: String(item.id),
      isProgress,
      ...(item.senderId === AGENT_SENDER_ID ? { isAI: true } : {}),
    } as ChatMessage;
  });
}
