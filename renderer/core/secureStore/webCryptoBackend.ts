import type { SecretBackend } from './backend';

// In a browser: each user's secrets are encrypted with AES-GCM under a key the
// page generates once and can use but never read out (not extractable). The
// key and the ciphertexts stay in the page's own IndexedDB; nothing goes to
// local storage.

/** The few IndexedDB operations used, so tests can give their own. */
export interface SecretDb {
  read<T>(store: 'keys' | 'secrets', key: string): Promise<T | undefined>;
  write(store: 'keys' | 'secrets', key: string, value: unknown): Promise<void>;
  remove(store: 'keys' | 'secrets', key: string): Promise<void>;
  /** Every entry whose key begins with the prefix. */
  removePrefix(store: 'keys' | 'secrets', prefix: string): Promise<void>;
}

interface Sealed {
  iv: Uint8Array;
  data: ArrayBuffer;
}

const IV_BYTES = 12;

function slot(user: string, name: string): string {
  return `${user}\u0000${name}`;
}

export function createWebCryptoBackend(db: SecretDb, subtle: SubtleCrypto = crypto.subtle): SecretBackend {
  const keys = new Map<string, Promise<CryptoKey>>();

  async function loadOrCreateKey(user: string): Promise<CryptoKey> {
    const stored = await db.read<CryptoKey>('keys', user);
    if (stored) return stored;
    const key = await subtle.generateKey({ name: 'AES-GCM', length: 256 }, false, ['encrypt', 'decrypt']);
    await db.write('keys', user, key);
    // Another tab may have written its key first; everyone uses the stored one.
    return (await db.read<CryptoKey>('keys', user)) ?? key;
  }

  function keyOf(user: string): Promise<CryptoKey> {
    let key = keys.get(user);
    if (!key) {
      key = loadOrCreateKey(user);
      keys.set(user, key);
      key.catch(() => keys.delete(user));
    }
    return key;
  }

  // The slot is bound into the ciphertext, so a value moved to another room or user does not decrypt.
  const additionalData = (user: string, name: string) => new TextEncoder().encode(slot(user, name));

  return {
    async get(user, name) {
      const sealed = await db.read<Sealed>('secrets', slot(user, name));
      if (!sealed) return null;
      const key = await keyOf(user);
      const plain = await subtle.decrypt(
        { name: 'AES-GCM', iv: sealed.iv as BufferSource, additionalData: additionalData(user, name) },
        key,
        sealed.data,
      );
      return new TextDecoder().decode(plain);
    },
    async put(user, name, value) {
      const key = await keyOf(user);
      const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
      const data = await subtle.encrypt(
        { name: 'AES-GCM', iv, additionalData: additionalData(user, name) },
        key,
        new TextEncoder().encode(value),
      );
      await db.write('secrets', slot(user, name), { iv, data } satisfies Sealed);
    },
    async remove(user, name) {
      await db.remove('secrets', slot(user, name));
    },
    async clearUser(user) {
      await db.removePrefix('secrets', slot(user, ''));
      // Without its key, anything of the user's that was missed can no longer be opened.
      keys.delete(user);
      await db.remove('keys', user);
    },
  };
}

const DB_NAME = 'orvane-secure';

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error ?? new Error('IndexedDB request failed'));
  });
}

/** The page's IndexedDB database for secrets; opened once. */
export function indexedSecretDb(
  factory: IDBFactory | undefined = typeof indexedDB === 'undefined' ? undefined : indexedDB,
): SecretDb {
  // Without IndexedDB nothing can have been kept: reads find nothing, writes fail.
  if (!factory) {
    return {
      read: async () => undefined,
      write: () => Promise.reject(new Error('IndexedDB is not available')),
      remove: async () => {},
      removePrefix: async () => {},
    };
  }
  let opened: Promise<IDBDatabase> | null = null;
  const open = () => {
    if (!opened) {
      opened = new Promise<IDBDatabase>((resolve, reject) => {
        const req = factory.open(DB_NAME, 1);
        req.onupgradeneeded = () => {
          req.result.createObjectStore('keys');
          req.result.createObjectStore('secrets');
        };
        req.onsuccess = () => resolve(req.result);
        req.onerror = () => reject(req.error ?? new Error('IndexedDB open failed'));
        req.onblocked = () => reject(new Error('IndexedDB open blocked'));
      });
      opened.catch(() => {
        opened = null;
      });
    }
    return opened;
  };
  const run = async <T>(
    store: 'keys' | 'secrets',
    mode: IDBTransactionMode,
    act: (s: IDBObjectStore) => IDBRequest<T>,
  ) => {
    const db = await open();
    return request(act(db.transaction(store, mode).objectStore(store)));
  };
  return {
    read: <T>(store: 'keys' | 'secrets', key: string) =>
      run(store, 'readonly', (s) => s.get(key)) as Promise<T | undefined>,
    write: async (store, key, value) => {
      await run(store, 'readwrite', (s) => s.put(value, key));
    },
    remove: async (store, key) => {
      await run(store, 'readwrite', (s) => s.delete(key));
    },
    removePrefix: async (store, prefix) => {
      // Names are ASCII after encoding, so every key with the prefix sorts below this bound.
      await run(store, 'readwrite', (s) => s.delete(IDBKeyRange.bound(prefix, `${prefix}\uffff`)));
    },
  };
}
