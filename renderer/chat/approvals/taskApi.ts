import { apiPath, apiRequest } from '../../core/api';

export const taskApi = {
  getTask: (id: string, signal?: AbortSignal) => apiRequest<unknown>('GET', apiPath`/tasks/${id}`, { signal }),
  approve: (id: string) => apiRequest('POST', apiPath`/tasks/${id}/approve`, { body: {} }),
  reject: (id: string) => apiRequest('POST', apiPath`/tasks/${id}/reject`, { body: {} }),
};
