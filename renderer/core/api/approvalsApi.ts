import { apiClient, apiPath, withQuery } from './http';

export interface RespondBody {
  approved: boolean;
  remember?: true;
  rememberScope?: string;
}

export const approvalsApi = {
  pending: (conversationId?: string) =>
    apiClient.get<unknown>(withQuery('/api/approvals/pending', { conversationId: conversationId || undefined })),
  respond: (requestId: string, body: RespondBody) =>
    apiClient.post<unknown>(apiPath`/api/approvals/${requestId}/respond`, body),
};
