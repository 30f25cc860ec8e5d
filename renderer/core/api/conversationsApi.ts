import { apiPath, apiRequest } from './http';

export const HISTORY_LIMIT = 50;

export const conversationsApi = {
  list: () => apiRequest<unknown[] | null>('GET', '/conversations'),
  leave: (id: string) => apiRequest<unknown>('POST', apiPath`/conversations/${id}/leave`, { body: {} }),
  messages: (id: string, signal?: AbortSignal) =>
    apiRequest<unknown>('GET', apiPath`/conversations/${id}/messages`, { query: { limit: HISTORY_LIMIT }, signal }),
};
