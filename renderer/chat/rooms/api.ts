import { apiClient, apiPath } from '../../core/api';

export const roomTabsApi = {
  list: (conversationId: string) => apiClient.get<unknown>(apiPath`/api/conversations/${conversationId}/tabs`),
  create: (rootId: string, title?: string) =>
    apiClient.post<unknown>(apiPath`/api/conversations/${rootId}/tabs`, title ? { title } : {}),
  rename: (tabId: string, title: string) => apiClient.patch<unknown>(apiPath`/api/conversations/${tabId}`, { title }),
  close: (rootId: string, tabId: string) =>
    apiClient.delete<unknown>(apiPath`/api/conversations/${rootId}/tabs/${tabId}`),
};

/** The blocked set after one block (true) or unblock (false). */
export function withBlocked(set: ReadonlySet<string>, userId: string, blocked: boolean): ReadonlySet<string> {
  if (set.has(userId) === blocked) return set;
  const next = new Set(set);
  if (blocked) next.add(userId);
  else next.delete(userId);
  return next;
}
