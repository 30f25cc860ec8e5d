// What the protected storage needs from the rest of core.
import { hostBridge, isDesktopHost } from '../hostBridge';
import { storage } from '../storage';

export const SECRET_COMMANDS = { put: 'secret_put', get: 'secret_get', remove: 'secret_delete' } as const;

export function hostInvoke<T>(command: string, args: Record<string, unknown>): Promise<T> {
  const host = hostBridge();
  if (!host) return Promise.reject(new Error('not in the desktop app'));
  return host.invoke<T>(command, args);
}

export { isDesktopHost };

export function signedInUserId(): string | null {
  return storage.get('userId');
}
