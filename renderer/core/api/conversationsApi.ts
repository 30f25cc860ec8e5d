import { apiPath, apiRequest } from './http';

export const HISTORY_LIMIT = 50;

/** What a new conversation is made of. */
export interface NewConversation {
  type: 'CHAT' | 'AI_ASSISTANT';
  title?: string;
  memberIds?: string[];
  vaneId?: string;
}

export const conversationsApi = {
  list: () => apiRequest<unknown[] | null>('GET', '/conversations'),
  get: (id: string, signal?: AbortSignal) => apiRequest<unknown>('GET', apiPath`/conversations/${id}`, { signal }),
  create: (conversation: NewConversation) =>
    apiRequest<{ id?: unknown } | null>('POST', '/conversations', { body: conversation }),
  setRuntimeProfile: (id: string, runtimeProfileId: string) =>
    apiRequest<unknown>('PATCH', apiPath`/conversations/${id}/metadata`, { body: { runtimeProfileId } }),
  leave: (id: string) => apiRequest<unknown>('POST', apiPath`/conversations/${id}/leave`, { body: {} }),
  /** The latest `limit` messages; more than the usual 50 only when the user asks for older ones. */
  messages: (id: string, signal?: AbortSignal, limit = HISTORY_LIMIT) =>
    apiRequest<unknown>('GET', apiPath`/conversations/${id}/messages`, { query: { limit }, signal }),
};
