import { apiPath, apiRequest } from './http';

export const HISTORY_LIMIT = 50;

export const conversationsApi = {
  list: () => apiRequest<unknown[] | null>('GET', '/conversations'),
  leave: (id: string) => apiRequest<unknown>('POST', apiPath`/conversations/${id}/leave`, { body: {} }),
  /** The latest `limit` messages; more than the usual 50 only when the user asks for older ones. */
  messages: (id: string, signal?: AbortSignal, limit = HISTORY_LIMIT) =>
    apiRequest<unknown>('GET', apiPath`/conversations/${id}/messages`, { query: { limit }, signal }),
};
