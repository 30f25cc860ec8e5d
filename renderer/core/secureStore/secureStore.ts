import type { SecretBackend } from './backend';
import { isDesktopHost, secretBridge, signedInUserId } from './deps';
import { createWebCryptoBackend, indexedSecretDb } from './webCryptoBackend';

/** Shown when a secret cannot be kept; the cause is never shown (it may echo the value). */
export const SECRET_SAVE_FAILED = '키를 안전하게 저장하지 못했어요. 다시 시도해 주세요.';

let backend: SecretBackend | null = null;

function currentBackend(): SecretBackend {
  if (!backend) backend = isDesktopHost() ? secretBridge : createWebCryptoBackend(indexedSecretDb());
  return backend;
}

/** Tests give their own store. */
export function setSecretBackend(next: SecretBackend | null): void {
  backend = next;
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
    return currentBackend().get(user(), secretKeyText(name));
  },
  put(name: string, value: string): Promise<void> {
    return currentBackend().put(user(), secretKeyText(name), value);
  },
  remove(name: string): Promise<void> {
    return currentBackend().remove(user(), secretKeyText(name));
  },
};
