import { webcrypto } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readVaneConfig } from '../realtime/vaneConfig';
import {
  SECRET_STORE_DEADLINE_MS,
  SECRET_STORE_TIMED_OUT,
  secretKeyText,
  secretSaveFailureText,
  secureStore,
  setSecretBackend,
} from './secureStore';
import { saveVaneConfig } from './vaneConfigStore';
import { createWebCryptoBackend, type SecretDb } from './webCryptoBackend';

const subtle = webcrypto.subtle as unknown as SubtleCrypto;

function memoryDb(): SecretDb & { stores: Record<string, Map<string, unknown>> } {
  const stores: Record<string, Map<string, unknown>> = { keys: new Map(), secrets: new Map() };
  return {
    stores,
    read: async <T>(store: string, key: string) => stores[store].get(key) as T | undefined,
    write: async (store, key, value) => void stores[store].set(key, value),
    remove: async (store, key) => void stores[store].delete(key),
    removePrefix: async (store, prefix) => {
      for (const key of [...stores[store].keys()]) if (key.startsWith(prefix)) stores[store].delete(key);
    },
  };
}

beforeEach(() => localStorage.setItem('userId', 'user-1'));
afterEach(() => {
  setSecretBackend(null);
  localStorage.clear();
  delete (window as { __ORVANE__?: unknown }).__ORVANE__;
});

describe('browser protected storage', () => {
  it('keeps only ciphertext, under a key that cannot be read out, bound to its slot', async () => {
    const db = memoryDb();
    const backend = createWebCryptoBackend(db, subtle);
    await backend.put('u1', 'vane_config_r1', '{"apiKey":"sk-secret-123"}');
    expect(await backend.get('u1', 'vane_config_r1')).toBe('{"apiKey":"sk-secret-123"}');

    const sealed = [...db.stores.secrets.values()][0] as { data: ArrayBuffer };
    expect(new TextDecoder().decode(sealed.data)).not.toContain('sk-secret');
    const key = db.stores.keys.get('u1') as CryptoKey;
    expect(key.extractable).toBe(false);
    await expect(subtle.exportKey('raw', key)).rejects.toThrow();

    // Moved to another room's slot, the value no longer opens.
    db.stores.secrets.set('u1\u0000vane_config_r2', sealed);
    await expect(backend.get('u1', 'vane_config_r2')).rejects.toThrow();
    expect(await backend.get('u2', 'vane_config_r1')).toBeNull();
  });

  it('clears one user whole, key included, and leaves a user whose id starts alike', async () => {
    const db = memoryDb();
    const backend = createWebCryptoBackend(db, subtle);
    await backend.put('u1', 'vane_config_r1', 'a');
    await backend.put('u1', 'vane_config_tab', 'b');
    await backend.put('u10', 'vane_config_r1', 'kept');
    await backend.clearUser('u1');
    expect([...db.stores.secrets.keys()]).toEqual(['u10\u0000vane_config_r1']);
    expect([...db.stores.keys.keys()]).toEqual(['u10']);
    expect(await backend.get('u1', 'vane_config_r1')).toBeNull();
    expect(await backend.get('u10', 'vane_config_r1')).toBe('kept');
  });

  it('uses one key per user, also across page loads', async () => {
    const db = memoryDb();
    await createWebCryptoBackend(db, subtle).put('u1', 'n', 'first');
    await createWebCryptoBackend(db, subtle).put('u2', 'n', 'other');
    expect(db.stores.keys.size).toBe(2);
    expect(await createWebCryptoBackend(db, subtle).get('u1', 'n')).toBe('first');
  });
});

describe('secret names', () => {
  it.each([
    ['vane_config_abc-1', 'vane_config_abc-1'],
    ['a b', 'a%20b'],
    ['50%', '50%25'],
    ['한', '%ED%95%9C'],
  ])('%s → %s', (text, expected) => {
    expect(secretKeyText(text)).toBe(expected);
  });
});

describe('room model settings on send', () => {
  it('are read through the host inside the desktop app, scoped to the signed-in user', async () => {
    const kept = new Map<string, string>();
    const invoke = vi.fn(async (command: string, args: Record<string, string>) => {
      const slot = `${args.user}/${args.name}`;
      if (command === 'secret_put') kept.set(slot, args.value);
      if (command === 'secret_get') return kept.get(slot) ?? null;
      return true;
    });
    (window as { __ORVANE__?: unknown }).__ORVANE__ = { invoke };
    await saveVaneConfig('room 1', { apiKey: 'sk-x', aiProvider: 'claude', model: 'claude-sonnet-5' });
    expect(invoke).toHaveBeenCalledWith(
      'secret_put',
      expect.objectContaining({ user: 'user-1', name: 'vane_config_room%201' }),
    );
    expect(await readVaneConfig('room 1')).toEqual({ apiKey: 'sk-x', aiProvider: 'claude', model: 'claude-sonnet-5' });
    expect(await readVaneConfig('room 2')).toBeNull();
    expect(JSON.stringify(localStorage)).not.toContain('sk-x');

    localStorage.removeItem('userId');
    expect(await readVaneConfig('room 1')).toBeNull();
  });

  it('fail the send with a Korean text and log nothing of the value when the store fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    setSecretBackend({
      get: async () => {
        throw new Error('locked: {"apiKey":"sk-leak"}');
      },
      put: async () => {},
      remove: async () => {},
      clearUser: async () => {},
    });
    await expect(readVaneConfig('r1')).rejects.toThrow('이 방의 AI 키를 읽지 못했어요.');
    expect(JSON.stringify(warn.mock.calls)).not.toContain('sk-leak');
    await secureStore.remove('x');
  });
});

describe('a store that never answers', () => {
  afterEach(() => vi.useRealTimers());

  it('fails every call after the deadline with the keyring text, and a later answer changes nothing', async () => {
    vi.useFakeTimers();
    const never = () => new Promise<never>(() => {});
    setSecretBackend({ get: never, put: never, remove: never, clearUser: never });
    const calls = [secureStore.put('vane_config_r1', '{"apiKey":"sk-1"}'), secureStore.get('vane_config_r1')];
    const outcomes = Promise.allSettled(calls);
    await vi.advanceTimersByTimeAsync(SECRET_STORE_DEADLINE_MS);
    for (const outcome of await outcomes) {
      expect(outcome.status).toBe('rejected');
      expect(secretSaveFailureText((outcome as PromiseRejectedResult).reason)).toBe(SECRET_STORE_TIMED_OUT);
    }
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('reads on send', () => {
  it('ask the store once per room and follow later writes', async () => {
    const kept = new Map<string, string>();
    const get = vi.fn(async (_user: string, name: string) => kept.get(name) ?? null);
    setSecretBackend({
      get,
      put: async (_user, name, value) => void kept.set(name, value),
      remove: async (_user, name) => void kept.delete(name),
      clearUser: async () => void kept.clear(),
    });
    await saveVaneConfig('r1', { apiKey: 'sk-1' });
    expect(await readVaneConfig('r1')).toEqual({ apiKey: 'sk-1' });
    expect(await readVaneConfig('r1')).toEqual({ apiKey: 'sk-1' });
    expect(await readVaneConfig('r2')).toBeNull();
    expect(await readVaneConfig('r2')).toBeNull();
    expect(get).toHaveBeenCalledTimes(1);
    await saveVaneConfig('r2', { apiKey: 'sk-2' });
    expect(await readVaneConfig('r2')).toEqual({ apiKey: 'sk-2' });

    // Another signed-in user never gets the first one's settings from memory.
    localStorage.setItem('userId', 'user-2');
    expect(await readVaneConfig('r1')).toEqual({ apiKey: 'sk-1' });
    expect(get).toHaveBeenCalledTimes(2);
  });
});
