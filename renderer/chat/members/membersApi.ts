import { apiClient, apiPath, blocksApi, conversationsApi, presignedUrl, runtimeProfilesApi } from '../../core/api';

export const moderationApi = {
  getMembers: (conversationId: string, signal?: AbortSignal) => conversationsApi.get(conversationId, signal),
  block: (userId: string) => blocksApi.block(userId),
  unblock: (userId: string) => blocksApi.unblock(userId),
};

export const runtimeProfileApi = {
  list: () => runtimeProfilesApi.list(),
};

export const roomApi = {
  get: (conversationId: string, signal?: AbortSignal) => conversationsApi.get(conversationId, signal),
  setRuntimeProfile: (conversationId: string, runtimeProfileId: string) =>
    conversationsApi.setRuntimeProfile(conversationId, runtimeProfileId),
  panel: (conversationId: string, signal?: AbortSignal) =>
    apiClient.get<unknown>(apiPath`/api/conversations/${conversationId}/panel`, { signal }),
  fileAddress: (fileId: string) => presignedUrl(fileId),
};
