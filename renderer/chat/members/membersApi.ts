import { apiClient, apiPath, apiRequest } from '../../core/api';

export const moderationApi = {
  getMembers: (conversationId: string, signal?: AbortSignal) =>
    apiRequest<unknown>('GET', apiPath`/conversations/${conversationId}`, { signal }),
  block: (userId: string) => apiRequest('POST', apiPath`/user/${userId}/block`),
  unblock: (userId: string) => apiRequest('DELETE', apiPath`/user/${userId}/block`),
};

export const runtimeProfileApi = {
  list: () => apiRequest<unknown>('GET', '/runtime-profiles'),
};

export const roomApi = {
  get: (conversationId: string, signal?: AbortSignal) =>
    apiRequest<unknown>('GET', apiPath`/conversations/${conversationId}`, { signal }),
  setRuntimeProfile: (conversationId: string, runtimeProfileId: string) =>
    apiRequest('PATCH', apiPath`/conversations/${conversationId}/metadata`, { body: { runtimeProfileId } }),
  panel: (conversationId: string, signal?: AbortSignal) =>
    apiClient.get<unknown>(apiPath`/api/conversations/${conversationId}/panel`, { signal }),
  presigned: (fileId: string) => apiClient.get<{ url?: unknown } | null>(apiPath`/api/upload/${fileId}/presigned`),
};
