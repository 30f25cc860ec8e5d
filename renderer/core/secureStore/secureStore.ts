import type { SecretBackend } from './backend';
import { isDesktopHost, secretBridge, SecretStoreTimeout, signedInUserId } from './deps';
import { createWebCryptoBackend, indexedSecretDb } from './webCryptoBackend';

/** Shown when a secret cannot be kept; the cause is never shown (it may echo the value). */
export const SECRET_SAVE_FAILED = '키를 안전하게 저장하지 못했어요. 다시 시도해 주세요.';

/** Shown when the keyring did not answer in time; the typed key stays in the form. */
export const SECRET_STORE_TIMED_OUT =
  '키 보관함이 응답하지 않아 키를 저장하지 못했어요. 키 보관함의 잠금을 풀거나 열린 확인 창을 닫은 뒤 다시 시도해 주세요.';

/**
 * The host gives up on the keyring after 20 s; this is the last word for a
 * store that never answers at all (a hung bridge, a blocked browser database).
 */
export const SECRET_STORE_DEADLINE_MS = 25_000;

let backend: SecretBackend | null = null;

// Every send reads its room's settings; after the first read they come from
// memory (for this signed-in user only), so a send never waits on the keyring.
const remembered = new Map<string, string | null>();
let rememberedUser: string | null = null;
/** Bumped by every write, so a read that started before it never caches an old value. */
let writes = 0;

function memory(user: string): Map<string, string | null> {
  if (rememberedUser !== user) {
    remembered.clear();
    rememberedUser = user;
  }
  return remembered;
}

/** The text for a failed keep: a keyring that did not answer is named as such; other causes are never shown. */
export function secretSaveFailureText(error: unknown): string {
  return error instanceof SecretStoreTimeout ? SECRET_STORE_TIMED_OUT : SECRET_SAVE_FAILED;
}

function chosenBackend(): SecretBackend {
  if (!backend) backend = isDesktopHost() ? secretBridge : createWebCryptoBackend(indexedSecretDb());
  return backend;
}

function withDeadline<T>(work: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new SecretStoreTimeout('secret store timed out')), SECRET_STORE_DEADLINE_MS);
  });
  return Promise.race([work, expired]).finally(() => clearTimeout(timer));
}

/** The store with every call bounded in time. */
function currentBackend(): SecretBackend {
  const store = chosenBackend();
  return {
    get: (user, name) => withDeadline(store.get(user, name)),
    put: (user, name, value) => withDeadline(store.put(user, name, value)),
    remove: (user, name) => withDeadline(store.remove(user, name)),
    clearUser: (user) => withDeadline(store.clearUser(user)),
  };
}

/** Tests give their own store. */
export function setSecretBackend(next: SecretBackend | null): void {
  backend = next;
  remembered.clear();
}

/** Letters, digits and "_-.:@" stay; every other byte becomes %XX, so distinct texts stay distinct. */
export function secretKeyText(text: string): string {
  let out = '';
  for (const byte of new TextEncoder().encode(text)) {
    const c = String.fromCharCode(byte);
    out += /[A-Za-z0-9_.:@-]/.test(c) ? c : `%${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return out;
}

function user(): string {
  const id = signedInUserId();
  if (!id) throw new Error('no signed-in user');
  return secretKeyText(id);
}

/** Secrets of the signed-in user, kept in protected storage on this PC. */
export const secureStore = {
  async get(name: string): Promise<string | null> {
    // Signed out there is nothing of anyone's to read.
    if (!signedInUserId()) return null;
    const who = user();
    const key = secretKeyText(name);
    const known = memory(who);
    if (known.has(key)) return known.get(key) ?? null;
    const started = writes;
    const value = await currentBackend().get(who, key);
    if (started === writes) memory(who).set(key, value);
    return value;
  },
  async put(name: string, value: string): Promise<void> {
    const who = user();
    const key = secretKeyText(name);
    writes += 1;
    memory(who).delete(key);
    await currentBackend().put(who, key, value);
    memory(who).set(key, value);
  },
  async remove(name: string): Promise<void> {
    const who = user();
    const key = secretKeyText(name);
    writes += 1;
    memory(who).delete(key);
    await currentBackend().remove(who, key);
    memory(who).set(key, null);
  },
};

/**
 * Erases one entry, or every entry of the user when `name` is null; both
 * texts already encoded with `secretKeyText`. Works for any user, signed in or not.
 */
export async function eraseEncodedSecrets(encodedUser: string, encodedName: string | null): Promise<void> {
  writes += 1;
  if (rememberedUser === encodedUser) {
    if (encodedName === null) remembered.clear();
    else remembered.delete(encodedName);
  }
  if (encodedName === null) await currentBackend().clearUser(encodedUser);
  else await currentBackend().remove(encodedUser, encodedName);
  if (rememberedUser === encodedUser && encodedName !== null) remembered.set(encodedName, null);
}
