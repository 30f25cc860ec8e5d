import { create } from 'zustand';
import { authApi, type AuthUser } from '../api/authApi';
import { ApiError } from '../api/http';
import { errorText } from '../lib';
import { keyValue } from './keyValue';

interface AuthState {
  user: AuthUser | null;
  token: string | null;
  isAuthenticated: boolean;
  login: (email: string, password: string) => Promise<void>;
  checkAuth: () => Promise<void>;
  logout: () => Promise<void>;
}

const signedOut = { user: null, token: null, isAuthenticated: false } as const;

export const useAuthStore = create<AuthState>()((set) => ({
  ...signedOut,

  async login(email, password) {
    try {
      const answer = await authApi.login(email, password);
      const token = answer?.accessToken || answer?.token;
      // Treating an answer without a token as a sign-in would leave every later call unauthorised.
      if (!token) throw new Error('로그인 응답에 토큰이 없어요.');
      await keyValue.setToken(token);
      const user = answer?.user ?? null;
      if (user?.id) await keyValue.setUserId(String(user.id));
      set({ user, token, isAuthenticated: true });
    } catch (error) {
      console.error('Login failed:', error);
      throw error;
    }
  },

  async checkAuth() {
    const stored = await keyValue.token();
    if (!stored) {
      set({ isAuthenticated: false });
      return;
    }
    set({ token: stored, isAuthenticated: true });
    let user: AuthUser | null;
    try {
      user = await authApi.me(stored);
    } catch (error) {
      if (error instanceof ApiError && (error.status === 401 || error.status === 403)) {
        await keyValue.setToken(null);
        await keyValue.setUserId(null);
        set(signedOut);
      } else {
        console.warn('[auth] 서버 검증 실패 — 토큰 유지(자동 로그인 유지):', errorText(error));
      }
      return;
    }
    if (user?.id) await keyValue.setUserId(String(user.id));
    set({ user, token: stored, isAuthenticated: true });
    try {
      const renewed = await authApi.refresh(stored);
      if (renewed?.accessToken) {
        await keyValue.setToken(renewed.accessToken);
        set({ token: renewed.accessToken });
      }
    } catch {
      // the old token stays in force
    }
  },

  async logout() {
    await keyValue.setToken(null);
    await keyValue.setUserId(null);
    set(signedOut);
  },
}));
