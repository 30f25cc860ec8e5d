import { storage } from '../storage';

// The session's one home for the access token and the user id. The token is
// read from storage at every call (a token rotated elsewhere applies at once);
// writing it tells the real-time connection, which then checks for a change.

const tokenWritten = new Set<() => void>();

export function readToken(): string | null {
  return storage.authToken.get() || null;
}

/** Stores the token (null removes it) and notifies the listeners. */
export function writeToken(token: string | null): void {
  if (token) storage.authToken.set(token);
  else storage.authToken.remove();
  for (const listener of [...tokenWritten]) listener();
}

export function onTokenWritten(listener: () => void): () => void {
  tokenWritten.add(listener);
  return () => tokenWritten.delete(listener);
}

export function readUserId(): string | null {
  return storage.userId.get() || null;
}

export function writeUserId(userId: string | null): void {
  if (userId) storage.userId.set(userId);
  else storage.userId.remove();
}
