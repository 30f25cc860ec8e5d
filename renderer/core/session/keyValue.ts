import { defaultApiUrl } from '../api/addresses';
import { storage } from '../storage';

// The session's asynchronous view of local storage: a missing "apiUrl" reads
// as the default address, and writing null removes a key.
export const keyValue = {
  async get(key: string): Promise<string | null> {
    const value = storage.get(key);
    if (key === 'apiUrl' && !value) return defaultApiUrl();
    return value;
  },
  async set(key: string, value: string | null): Promise<void> {
    if (value === null) storage.remove(key);
    else storage.set(key, value);
  },
};
