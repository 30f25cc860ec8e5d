import { apiRequest } from './http';

/** The signed-in user's own account. */
export const userApi = {
  me: (signal?: AbortSignal) => apiRequest<unknown>('GET', '/user/me', { signal }),
  update: (fields: Record<string, unknown>) => apiRequest<unknown>('PATCH', '/user/me', { body: fields }),
  remove: () => apiRequest<unknown>('DELETE', '/user/me'),
};
