import { apiPath, apiRequest } from '../../core/api';

export const workRequestApi = {
  listPending: () => apiRequest<unknown>('GET', '/work-requests', { query: { status: 'pending' } }),
  approve: (id: string) => apiRequest('POST', apiPath`/work-requests/${id}/approve`, { body: {} }),
  reject: (id: string) => apiRequest('POST', apiPath`/work-requests/${id}/reject`, { body: {} }),
};
