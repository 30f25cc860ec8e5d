import { apiClient, apiPath } from '../../core/api';

export const activityApi = {
  activities: (conversationId: string, messageIds: readonly string[]) =>
    apiClient.get<unknown>(
      messageIds.length > 0
        ? `${apiPath`/api/conversations/${conversationId}/activities`}?messageIds=${encodeURIComponent(messageIds.join(','))}`
        : apiPath`/api/conversations/${conversationId}/activities`,
    ),
  frame: (conversationId: string) =>
    apiClient.get<unknown>(apiPath`/api/conversations/${conversationId}/browser/frame`),
  stop: (conversationId: string, messageId?: string) =>
    apiClient.post<unknown>(apiPath`/api/conversations/${conversationId}/stop`, messageId ? { messageId } : {}),
};
