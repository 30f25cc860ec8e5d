import { apiPath, apiRequest } from './http';

/** An agent as the service returns it; the settings screens read more fields. */
export interface Vane {
  id: string;
  name: string;
  [field: string]: unknown;
}

export const vanesApi = {
  list: () => apiRequest<Vane[] | null>('GET', '/vanes'),
  create: (name: string, type: string) => apiRequest<Vane>('POST', '/vanes', { body: { name, type } }),
  remove: (id: string) => apiRequest<unknown>('DELETE', apiPath`/vanes/${id}`),
};
