import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SecretBackend } from './backend';
import { eraseAccountSecrets, forgetRoomSettings, retryPendingErasures } from './secretErasure';
import { secureStore, setSecretBackend } from './secureStore';
import { saveVaneConfig } from './vaneConfigStore';

/** A store keyed "{user}/{name}" whose erases can be made to fail. */
function memoryBackend() {
  const held = new Map<string, string>();
  const failing = { on: false };
  const refuse = () => {
    if (failing.on) throw new Error('locked: {"apiKey":"sk-never-logged"}');
  };
  const backend: SecretBackend = {
    get: async (user, name) => held.get(`${user}/${name}`) ?? null,
    put: async (user, name, value) => void held.set(`${user}/${name}`, value),
    remove: async (user, name) => {
      refuse();
      held.delete(`${user}/${name}`);
    },
    clearUser: async (user) => {
      refuse();
      for (const key of [...held.keys()]) if (key.startsWith(`${user}/`)) held.delete(key);
    },
  };
  return { backend, held, failing };
}

let store: ReturnType<typeof memoryBackend>;
beforeEach(() => {
  store = memoryBackend();
  setSecretBackend(store.backend);
  localStorage.setItem('userId', 'u-1');
});
afterEach(() => {
  setSecretBackend(null);
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('erasing secrets whose owner is gone', () => {
  it('takes every entry of a deleted account, also of rooms no longer listed, and no one else’s', async () => {
    for (const room of ['r1', 'tab-7', 'gone']) await saveVaneConfig(room, { apiKey: `sk-${room}` });
    await store.backend.put('u-2', 'vane_config_r1', 'kept');
    expect(await eraseAccountSecrets('u-1')).toBe(true);
    expect([...store.held.keys()]).toEqual(['u-2/vane_config_r1']);
    expect(localStorage.getItem('secret-erase-pending')).toBeNull();
  });

  it('writes a failed erase down (names only) and finishes it at the next start', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await saveVaneConfig('r1', { apiKey: 'sk-r1' });
    await saveVaneConfig('r2', { apiKey: 'sk-r2' });
    store.failing.on = true;
    expect(await eraseAccountSecrets('u-1')).toBe(false);
    await forgetRoomSettings(['r 2']);
    expect(JSON.parse(localStorage.getItem('secret-erase-pending') ?? '[]')).toEqual(['u-1', 'u-1/vane_config_r%202']);
    expect(JSON.stringify(localStorage)).not.toContain('sk-');
    expect(JSON.stringify(warn.mock.calls)).not.toContain('sk-never-logged');

    // Still failing at a start: kept for the one after.
    localStorage.removeItem('userId');
    await retryPendingErasures();
    expect(store.held.size).toBe(2);
    expect(localStorage.getItem('secret-erase-pending')).not.toBeNull();

    store.failing.on = false;
    await retryPendingErasures();
    expect(store.held.size).toBe(0);
    expect(localStorage.getItem('secret-erase-pending')).toBeNull();
  });

  it('forgets a room that went, and a read after it finds nothing, also from memory', async () => {
    await saveVaneConfig('r1', { apiKey: 'sk-r1' });
    await saveVaneConfig('r2', { apiKey: 'sk-r2' });
    expect(await secureStore.get('vane_config_r1')).not.toBeNull();
    await forgetRoomSettings(['r1']);
    expect(await secureStore.get('vane_config_r1')).toBeNull();
    expect([...store.held.keys()]).toEqual(['u-1/vane_config_r2']);
  });
});
