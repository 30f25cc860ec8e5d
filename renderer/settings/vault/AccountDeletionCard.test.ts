import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { saveVaneConfig, setSecretBackend, type SecretBackend } from '../../core/secureStore';
import { eraseDeletedAccountSecrets } from './AccountDeletionCard';

function memoryBackend(failing: boolean) {
  const held = new Map<string, string>();
  const backend: SecretBackend = {
    get: async (user, name) => held.get(`${user}/${name}`) ?? null,
    put: async (user, name, value) => void held.set(`${user}/${name}`, value),
    remove: async (user, name) => void held.delete(`${user}/${name}`),
    clearUser: async (user) => {
      if (failing) throw new Error('locked');
      for (const key of [...held.keys()]) if (key.startsWith(`${user}/`)) held.delete(key);
    },
  };
  return { backend, held };
}

beforeEach(() => localStorage.setItem('userId', 'u-1'));
afterEach(() => {
  setSecretBackend(null);
  localStorage.clear();
});

describe('account deletion erases the secrets kept on this PC', () => {
  it.each([
    [false, true, 0],
    [true, false, 3],
  ])('store failing %s: erased %s, %i left for the next start', async (failing, erased, left) => {
    const { backend, held } = memoryBackend(failing);
    setSecretBackend(backend);
    for (const room of ['r1', 'r2', 'r3']) await saveVaneConfig(room, { apiKey: `sk-${room}`, model: 'm' });
    expect(await eraseDeletedAccountSecrets()).toBe(erased);
    expect(held.size).toBe(left);
    expect(localStorage.getItem('secret-erase-pending') !== null).toBe(failing);
  });
});
