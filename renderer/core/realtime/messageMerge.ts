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
  // A streamed answer updates a room of thousands of messages many times a second: one plain
  // pass and one copy per update, and the untouched messages keep their objects.
  if (update.kind === 'new') {
    const id = update.message.id;
    for (let i = list.length - 1; i >= 0; i -= 1) if (list[i].id === id) return list;
    const message = update.message.senderId === AGENT_SENDER_ID ? { ...update.message, isAI: true } : update.message;
    const next = list.slice();
    next.push(message);
    return next;
  }
  // Ids are unique in a list (a new message already there is dropped above): the search
  // ends at the message, which for a streamed answer is the last one.
  for (let i = list.length - 1; i >= 0; i -= 1) {
    if (list[i].id !== update.id) continue;
    const next = list.slice();
    next[i] = { ...list[i], content: update.content as string, isProgress: update.isProgress as boolean };
    return next;
  }
  return list;
}

export function applyUpdates(list: ChatMessage[], updates: readonly LiveUpdate[]): ChatMessage[] {
  return updates.reduce(applyUpdate, list);
}

/**
 * A history answer as messages; null when it is not a list. The answer is the
 * caller's own freshly decoded value: records are normalised in place, in one
 * pass, and only a record that needs a change is touched.
 */
export function readHistory(answer: unknown): ChatMessage[] | null {
  if (!Array.isArray(answer)) return null;
  const out: ChatMessage[] = [];
  for (const item of answer as unknown[]) {
    if (!isRecord(item)) continue;
    if (typeof item.id !== 'string') item.id = String(item.id);
    if (typeof item.isProgress !== 'boolean') {
      item.isProgress = isRecord(item.aiMetadata) && item.aiMetadata.inProgress === true;
    }
    if (item.senderId === AGENT_SENDER_ID && item.isAI !== true) item.isAI = true;
    out.push(item as ChatMessage);
  }
  return out;
}
