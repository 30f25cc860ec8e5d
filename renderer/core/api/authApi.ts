import { apiRequest } from './http';

/** The signed-in user as the service describes it; the interface reads these fields. */
export interface AuthUser {
  id?: string;
  name?: string | null;
  email?: string | null;
  [field: string]: unknown;
}

export interface LoginAnswer {
  accessToken?: string;
  token?: string;
  user?: AuthUser;
}

export const authApi = {
  login: (email: string, password: string) =>
    apiRequest<LoginAnswer | null>('POST', '/auth/login', { body: { email, password }, auth: false }),
  me: (token: string) => apiRequest<AuthUser | null>('GET', '/auth/me', { token }),
  refresh: (token: string) => apiRequest<{ accessToken?: string } | null>('POST', '/auth/refresh', { body: {}, token }),
};
