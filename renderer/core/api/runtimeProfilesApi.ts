import { apiPath, apiRequest } from './http';

/** Run-time environment profiles; each screen reads the answer into its own view of a profile. */
export const runtimeProfilesApi = {
  list: (signal?: AbortSignal) => apiRequest<unknown>('GET', '/runtime-profiles', { signal }),
  create: (input: unknown) => apiRequest<unknown>('POST', '/runtime-profiles', { body: input }),
  update: (id: string, input: unknown) =>
    apiRequest<unknown>('PATCH', apiPath`/runtime-profiles/${id}`, { body: input }),
  remove: (id: string) => apiRequest<unknown>('DELETE', apiPath`/runtime-profiles/${id}`),
  setDefault: (id: string) => apiRequest<unknown>('POST', apiPath`/runtime-profiles/${id}/default`, { body: {} }),
};
