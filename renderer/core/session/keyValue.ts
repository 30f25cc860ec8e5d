import { defaultApiUrl } from '../api/addresses';
import { storage } from '../storage';
import { readToken, readUserId, writeToken, writeUserId } from './token';

// The session's asynchronous view of its keys: a missing API root reads as the
// default address, and writing null removes a key.
export const keyValue = {
  apiUrl: async (): Promise<string> => storage.apiUrl.get() || defaultApiUrl(),
  token: async (): Promise<string | null> => readToken(),
  setToken: async (token: string | null): Promise<void> => writeToken(token),
  setUserId: async (userId: string | null): Promise<void> => writeUserId(userId),
  userId: async (): Promise<string | null> => readUserId(),
};
