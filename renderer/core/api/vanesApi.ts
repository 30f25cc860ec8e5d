import { apiPath, apiRequest } from './http';

/** An agent as the service returns it; the settings screens read more fields. */
export interface Vane {
  id: string;
  name: string;
  [field: string]: unknown;
}

export interface NewVane {
  name: string;
  type: string;
  config?: unknown;
}

export const vanesApi = {
  list: (signal?: AbortSignal) => apiRequest<Vane[] | null>('GET', '/vanes', { signal }),
  create: (vane: NewVane) => apiRequest<Vane>('POST', '/vanes', { body: vane }),
  update: (id: string, fields: Record<string, unknown>) =>
    apiRequest<unknown>('PATCH', apiPath`/vanes/${id}`, { body: fields }),
  /** Starts the agent's run-time; the body names the environment. */
  start: (id: string, body: Record<string, unknown>) =>
    apiRequest<unknown>('POST', apiPath`/vanes/${id}/start`, { body }),
  remove: (id: string) => apiRequest<unknown>('DELETE', apiPath`/vanes/${id}`),
};
