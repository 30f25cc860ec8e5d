import { apiClient, apiPath, apiRequest } from '../../core/api';

export const roomTabsApi = {
  list: (conversationId: string) => apiClient.get<unknown>(apiPath`/api/conversations/${conversationId}/tabs`),
  create: (rootId: string, title?: string) =>
    apiClient.post<unknown>(apiPath`/api/conversations/${rootId}/tabs`, title ? { title } : {}),
  rename: (tabId: string, title: string) => apiClient.patch<unknown>(apiPath`/api/conversations/${tabId}`, { title }),
  close: (rootId: string, tabId: string) =>
    apiClient.delete<unknown>(apiPath`/api/conversations/${rootId}/tabs/${tabId}`),
};

export const moderationApi = {
  listBlocked: () => apiRequest<unknown>('GET', '/user/blocks'),
};

export const tasksApi = {
  getTask: (taskId: string) => apiRequest<unknown>('GET', apiPath`/tasks/${taskId}`),
};

/** Ids of blocked users from the answer (a list of users, or of ids). */
/** The blocked set after one block (true) or unblock (false). */
export function withBlocked(set: ReadonlySet<string>, userId: string, blocked: boolean): ReadonlySet<string> {
  if (set.has(userId) === blocked) return set;
  const next = new Set(set);
  if (blocked) next.add(userId);
  else next.delete(userId);
  return next;
}

export function readBlockedIds(answer: unknown): Set<string> {
  const list = Array.isArray(answer)
    ? answer
    : typeof answer === 'object' && answer !== null && Array.isArray((answer as { data?: unknown }).data)
      ? (answer as { data: unknown[] }).data
      : [];
  const ids = new Set<string>();
  for (const entry of list) {
    if (typeof entry === 'string' && entry) ids.add(entry);
    else if (typeof entry === 'object' && entry !== null) {
      const id = (entry as { id?: unknown; userId?: unknown; blockedId?: unknown }).id;
      const alt = (entry as { blockedId?: unknown }).blockedId ?? (entry as { userId?: unknown }).userId;
      const value = typeof alt === 'string' && alt ? alt : id;
      if (typeof value === 'string' && value) ids.add(value);
    }
  }
  return ids;
}
