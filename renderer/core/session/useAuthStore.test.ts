import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../testing/fakeFetch';
import { useAuthStore } from './useAuthStore';

const user = { id: 'u1', name: '김하늘', email: 'sky@example.com' };

beforeEach(() => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  useAuthStore.setState({ user: null, token: null, isAuthenticated: false });
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

const state = () => {
  const { user, token, isAuthenticated } = useAuthStore.getState();
  return { user, token, isAuthenticated };
};

describe('login', () => {
  it('stores the token and user id and sends no bearer header', async () => {
    localStorage.setItem('authToken', 'stale');
    const calls = installFakeFetch({ 'POST /api/auth/login': json({ accessToken: 'A', token: 'B', user }) });
    await useAuthStore.getState().login('sky@example.com', 'pw');
    expect(calls[0].headers.Authorization).toBeUndefined();
    expect(calls[0].body).toEqual({ email: 'sky@example.com', password: 'pw' });
    expect(localStorage.getItem('authToken')).toBe('A');
    expect(localStorage.getItem('userId')).toBe('u1');
    expect(state()).toEqual({ user, token: 'A', isAuthenticated: true });
  });

  it('falls back to `token` and leaves userId alone when the user has no id', async () => {
    localStorage.setItem('userId', 'earlier');
    installFakeFetch({ 'POST /api/auth/login': json({ accessToken: '', token: 'T', user: { name: 'x' } }) });
    await useAuthStore.getState().login('a@b.c', 'pw');
    expect(localStorage.getItem('authToken')).toBe('T');
    expect(localStorage.getItem('userId')).toBe('earlier');
  });

  it('raises the failure unchanged and changes nothing', async () => {
    localStorage.setItem('authToken', 'keep');
    installFakeFetch({ 'POST /api/auth/login': json({ message: '비밀번호가 틀렸어요' }, 401) });
    await expect(useAuthStore.getState().login('a@b.c', 'bad')).rejects.toMatchObject({
      message: '비밀번호가 틀렸어요',
      status: 401,
    });
    expect(localStorage.getItem('authToken')).toBe('keep');
    expect(state().isAuthenticated).toBe(false);
  });

  it('refuses an answer that carries no token', async () => {
    installFakeFetch({ 'POST /api/auth/login': json({ user }) });
    await expect(useAuthStore.getState().login('a@b.c', 'pw')).rejects.toThrow();
    expect(localStorage.getItem('authToken')).toBeNull();
    expect(state().isAuthenticated).toBe(false);
  });
});

describe('checkAuth', () => {
  it('makes no request without a stored token', async () => {
    const calls = installFakeFetch({});
    await useAuthStore.getState().checkAuth();
    expect(calls).toHaveLength(0);
    expect(state().isAuthenticated).toBe(false);
  });

  it('is signed in before the answer arrives', async () => {
    localStorage.setItem('authToken', 'T');
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    installFakeFetch({
      'GET /api/auth/me': async () => {
        await gate;
        return json(user);
      },
      'POST /api/auth/refresh': json({}),
    });
    const settled = useAuthStore.getState().checkAuth();
    await vi.waitFor(() => expect(state()).toEqual({ user: null, token: 'T', isAuthenticated: true }));
    release();
    await settled;
    expect(state().user).toEqual(user);
  });

  it('verifies, then renews the token; the next request uses the new one', async () => {
    localStorage.setItem('authToken', 'old');
    const calls = installFakeFetch({
      'GET /api/auth/me': json(user),
      'POST /api/auth/refresh': json({ accessToken: 'new' }),
      'GET /api/conversations': json([]),
    });
    await useAuthStore.getState().checkAuth();
    expect(calls.map((c) => `${c.method} ${c.path} ${c.headers.Authorization}`)).toEqual([
      'GET /api/auth/me Bearer old',
      'POST /api/auth/refresh Bearer old',
    ]);
    expect(calls[1].body).toEqual({});
    expect(localStorage.getItem('authToken')).toBe('new');
    expect(localStorage.getItem('userId')).toBe('u1');
    expect(state()).toEqual({ user, token: 'new', isAuthenticated: true });
    const { apiRequest } = await import('../api/http');
    await apiRequest('GET', '/conversations');
    expect(calls[2].headers.Authorization).toBe('Bearer new');
  });

  it.each([
    ['an answer without accessToken', json({})],
    ['a failed renewal', json({ message: 'x' }, 500)],
    ['an unreachable service', new TypeError('Failed to fetch')],
  ])('keeps the old token after %s', async (_case, refresh) => {
    localStorage.setItem('authToken', 'old');
    installFakeFetch({ 'GET /api/auth/me': json(user), 'POST /api/auth/refresh': refresh });
    await useAuthStore.getState().checkAuth();
    expect(localStorage.getItem('authToken')).toBe('old');
    expect(state()).toEqual({ user, token: 'old', isAuthenticated: true });
  });

  it.each([401, 403])('forgets the sign-in when the service refuses with %i', async (status) => {
    localStorage.setItem('authToken', 'T');
    localStorage.setItem('userId', 'u1');
    localStorage.setItem('theme', 'dark');
    installFakeFetch({ 'GET /api/auth/me': json({ message: 'Unauthorized' }, status) });
    await useAuthStore.getState().checkAuth();
    expect(localStorage.getItem('authToken')).toBeNull();
    expect(localStorage.getItem('userId')).toBeNull();
    expect(localStorage.getItem('theme')).toBe('dark');
    expect(state()).toEqual({ user: null, token: null, isAuthenticated: false });
  });

  it.each([
    ['a server error', json({ message: 'boom' }, 500)],
    ['an unreachable service', new TypeError('Failed to fetch')],
  ])('stays signed in without a user after %s', async (_case, me) => {
    localStorage.setItem('authToken', 'T');
    localStorage.setItem('userId', 'u1');
    const calls = installFakeFetch({ 'GET /api/auth/me': me });
    await useAuthStore.getState().checkAuth();
    expect(calls).toHaveLength(1);
    expect(localStorage.getItem('authToken')).toBe('T');
    expect(localStorage.getItem('userId')).toBe('u1');
    expect(state()).toEqual({ user: null, token: 'T', isAuthenticated: true });
    expect(console.warn).toHaveBeenCalledWith(
      '[auth] 서버 검증 실패 — 토큰 유지(자동 로그인 유지):',
      expect.any(String),
    );
  });
});

describe('logout', () => {
  it('removes only the session keys and sends nothing', async () => {
    for (const [k, v] of Object.entries({
      authToken: 'T',
      userId: 'u1',
      theme: 'dark',
      apiUrl: 'https://svc.example/api',
    })) {
      localStorage.setItem(k, v);
    }
    useAuthStore.setState({ user, token: 'T', isAuthenticated: true });
    const calls = installFakeFetch({});
    await useAuthStore.getState().logout();
    expect(calls).toHaveLength(0);
    expect(Object.keys(localStorage).sort()).toEqual(['apiUrl', 'theme']);
    expect(state()).toEqual({ user: null, token: null, isAuthenticated: false });
  });
});
