import { apiPath, apiRequest } from './http';

export const conversationsApi = {
  list: () => apiRequest<unknown[] | null>('GET', '/conversations'),
  leave: (id: string) => apiRequest<unknown>('POST', apiPath`/conversations/${id}/leave`, { body: {} }),
};
