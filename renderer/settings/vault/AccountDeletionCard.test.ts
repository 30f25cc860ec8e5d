import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { saveVaneConfig, setSecretBackend, type SecretBackend } from '../../core/secureStore';
import { eraseRoomModelSettings } from './AccountDeletionCard';

function memoryBackend(failing: string[] = []) {
  const held = new Map<string, string>();
  const backend: SecretBackend = {
    get: async (user, name) => held.get(`${user}/${name}`) ?? null,
    put: async (user, name, value) => void held.set(`${user}/${name}`, value),
    remove: async (user, name) => {
      if (failing.some((f) => name.endsWith(f))) throw new Error('locked');
      held.delete(`${user}/${name}`);
    },
  };
  return { backend, held };
}

beforeEach(() => localStorage.setItem('userId', 'u-1'));
afterEach(() => {
  setSecretBackend(null);
  localStorage.clear();
});

describe('account deletion erases the room model settings', () => {
  it('removes every room, and reports a room it could not erase after trying the rest', async () => {
    const { backend, held } = memoryBackend(['r2']);
    setSecretBackend(backend);
    for (const room of ['r1', 'r2', 'r3']) await saveVaneConfig(room, { apiKey: `sk-${room}`, model: 'm' });
    expect(held.size).toBe(3);
    await expect(eraseRoomModelSettings(['r1', 'r2', 'r3'])).rejects.toThrow('1 of 3');
    expect([...held.keys()]).toEqual(['u-1/vane_config_r2']);
  });
});
