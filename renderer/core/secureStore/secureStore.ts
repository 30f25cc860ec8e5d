import type { SecretBackend } from './backend';
import { isDesktopHost, secretBridge, signedInUserId } from './deps';
import { createWebCryptoBackend, indexedSecretDb } from './webCryptoBackend';

/** Shown when a secret cannot be kept; the cause is never shown (it may echo the value). */
export const SECRET_SAVE_FAILED = '키를 안전하게 저장하지 못했어요. 다시 시도해 주세요.';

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

function currentBackend(): SecretBackend {
  if (!backend) backend = isDesktopHost() ? secretBridge : createWebCryptoBackend(indexedSecretDb());
  return backend;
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
