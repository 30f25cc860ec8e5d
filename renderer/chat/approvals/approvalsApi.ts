import { apiClient, apiPath, apiRequest } from '../../core/api';

export const workRequestApi = {
  listPending: () => apiRequest<unknown>('GET', '/work-requests', { query: { status: 'pending' } }),
  approve: (id: string) => apiRequest('POST', apiPath`/work-requests/${id}/approve`, { body: {} }),
  reject: (id: string) => apiRequest('POST', apiPath`/work-requests/${id}/reject`, { body: {} }),
};

export const taskApi = {
  getTask: (id: string, signal?: AbortSignal) => apiRequest<unknown>('GET', apiPath`/tasks/${id}`, { signal }),
  approve: (id: string) => apiRequest('POST', apiPath`/tasks/${id}/approve`, { body: {} }),
  reject: (id: string) => apiRequest('POST', apiPath`/tasks/${id}/reject`, { body: {} }),
};

/** A short-lived address of an uploaded file. */
export async function presignedUrl(fileId: string): Promise<string | null> {
  const answer = await apiClient.get<{ url?: unknown } | null>(apiPath`/api/upload/${fileId}/presigned`);
  return answer && typeof answer.url === 'string' && answer.url !== '' ? answer.url : null;
}
