import { asText, isRecord } from '../lib';
import { apiPath, apiRequest } from './http';

export interface BlockedUser {
  id: string;
  name: string;
  email: string;
  avatar: string;
}

/** Blocked users from the answer: a list (or `data` list) of users, of block records or of ids. */
export function readBlockedUsers(answer: unknown): BlockedUser[] {
  const list = Array.isArray(answer) ? answer : isRecord(answer) && Array.isArray(answer.data) ? answer.data : [];
  const users: BlockedUser[] = [];
  for (const entry of list) {
    if (typeof entry === 'string') {
      if (entry) users.push({ id: entry, name: '', email: '', avatar: '' });
      continue;
    }
    if (!isRecord(entry)) continue;
    const id = asText(entry.blockedId) || asText(entry.userId) || asText(entry.id);
    if (id) users.push({ id, name: asText(entry.name), email: asText(entry.email), avatar: asText(entry.avatar) });
  }
  return users;
}

export const blocksApi = {
  list: async (signal?: AbortSignal): Promise<BlockedUser[]> =>
    readBlockedUsers(await apiRequest<unknown>('GET', '/user/blocks', { signal })),
  block: (userId: string) => apiRequest<unknown>('POST', apiPath`/user/${userId}/block`),
  unblock: (userId: string) => apiRequest<unknown>('DELETE', apiPath`/user/${userId}/block`),
};
