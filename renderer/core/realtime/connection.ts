import { io, type Socket } from 'socket.io-client';
import { realtimeOrigin } from '../api/addresses';
import { onTokenWritten, readToken, readUserId } from '../session/token';
import { useChatStore } from '../stores/useChatStore';
import { asRecord } from '../lib';

// The one real-time connection of the interface: created on first use, never
// closed, reconnected when the stored token changes.

export const CONNECTION_OPTIONS = {
  autoConnect: false,
  reconnection: true,
  reconnectionAttempts: 5,
  reconnectionDelay: 1000,
  reconnectionDelayMax: 5000,
  randomizationFactor: 0.5,
  timeout: 20_000,
} as const;

let shared: Socket | null = null;
let appliedToken: string | null = null;
// The manager stopped retrying: the next screen that needs the connection starts anew.
let gaveUp = false;
let retryTimer: ReturnType<typeof setTimeout> | undefined;

/**
 * After the client's own attempts run out, the connection is tried again at
 * this pace (and at once when the system reports the network back), so an app
 * that started or stayed offline comes back by itself.
 */
export const RETRY_AFTER_GIVING_UP_MS = 15_000;

// Trouble: the service could not be reached, or the connection dropped, and it
// has not come back since. Screens show it; the return reloads what was missed.
let trouble = false;
const troubleListeners = new Set<() => void>();
const returnListeners = new Set<() => void>();

function setTrouble(value: boolean): void {
  if (trouble === value) return;
  trouble = value;
  for (const listener of [...troubleListeners]) listener();
}

/** Whether the service is out of reach right now (see `trouble`). */
export function connectionTrouble(): boolean {
  return trouble;
}

export function onConnectionTrouble(listener: () => void): () => void {
  troubleListeners.add(listener);
  return () => troubleListeners.delete(listener);
}

/** Runs after the connection comes back from trouble: the moment to reload what the gap hid. */
export function onServiceReturned(listener: () => void): () => void {
  returnListeners.add(listener);
  return () => returnListeners.delete(listener);
}
const tokenChangeListeners = new Set<() => void>();

const storedToken = readToken;

/** Called whenever a new token is applied (approvals of the previous account are dropped). */
export function onTokenChange(listener: () => void): () => void {
  tokenChangeListeners.add(listener);
  return () => tokenChangeListeners.delete(listener);
}

function changeToken(socket: Socket, token: string): void {
  appliedToken = token;
  socket.auth = { token };
  for (const listener of [...tokenChangeListeners]) listener();
  // The service binds a connection to the token of its handshake.
  if (socket.connected) socket.disconnect().connect();
}

function checkToken(socket: Socket): void {
  const token = storedToken();
  if (token && token !== appliedToken) changeToken(socket, token);
}

function create(): Socket {
  appliedToken = storedToken();
  const socket = io(realtimeOrigin(), { ...CONNECTION_OPTIONS, auth: { token: appliedToken } });

  socket.io.on('reconnect_failed', () => {
    gaveUp = true;
    clearTimeout(retryTimer);
    retryTimer = setTimeout(() => startConnecting(socket), RETRY_AFTER_GIVING_UP_MS);
  });
  socket.on('connect_error', () => setTrouble(true));
  socket.on('disconnect', (reason: string) => {
    // A disconnect of our own (a token change) is no trouble.
    if (reason !== 'io client disconnect') setTrouble(true);
  });
  socket.io.on('reconnect_attempt', () => {
    appliedToken = storedToken();
    socket.auth = { token: appliedToken };
  });
  socket.on('connect', () => {
    clearTimeout(retryTimer);
    const userId = readUserId();
    if (userId) socket.emit('authenticate', { userId });
    if (!trouble) return;
    setTrouble(false);
    for (const listener of [...returnListeners]) listener();
  });
  socket.on('room:working', (payload: unknown) => {
    const { conversationId, working } = asRecord(payload);
    if (typeof conversationId === 'string' && conversationId !== '') {
      useChatStore.getState().setRoomWorking(conversationId, Boolean(working));
    }
  });
  socket.on('room:tabs_changed', () => useChatStore.getState().refreshConversationsSoon());
  socket.on('auth_mismatch', (payload: unknown) => {
    console.warn('[useSocket] auth_mismatch — 최신 토큰으로 재연결:', payload);
    const token = storedToken();
    if (token && token !== appliedToken) changeToken(socket, token);
  });
  return socket;
}

if (typeof window !== 'undefined') {
  window.addEventListener('online', () => {
    if (shared) startConnecting(shared);
  });
}

// A token written by the session is checked at once, not only at the next use.
onTokenWritten(() => {
  if (shared) checkToken(shared);
});

/** The shared connection; every call also notices a changed token. */
export function getSocket(): Socket {
  if (!shared) {
    shared = create();
    return shared;
  }
  checkToken(shared);
  return shared;
}

/**
 * Starts connecting unless connected or an attempt is under way. Calling the
 * client's connect() again while the transport is open but the service has not
 * yet answered sends a second connect packet on the same session, which the
 * service answers by closing the session; so this is the only place that opens it.
 */
export function startConnecting(socket: Socket = getSocket()): void {
  if (socket.connected) return;
  // Active: subscribed to its manager, which is opening, waiting or retrying.
  if (socket.active && !gaveUp) return;
  gaveUp = false;
  socket.connect();
}

/**
 * Resolves true once `socket` is connected, false after `ms` without it. A
 * send right at a reconnect (a renewed token, a short drop) then waits for the
 * connection instead of failing in the user's face.
 */
export function whenConnected(socket: Socket, ms: number): Promise<boolean> {
  if (socket.connected) return Promise.resolve(true);
  return new Promise((resolve) => {
    const finish = (ok: boolean) => {
      clearTimeout(timer);
      socket.off('connect', onConnect);
      resolve(ok);
    };
    const onConnect = () => finish(true);
    const timer = setTimeout(() => finish(socket.connected), ms);
    socket.on('connect', onConnect);
  });
}

/** The connection if one was created, without creating it. */
export function existingSocket(): Socket | null {
  return shared;
}

/** Tests only: forgets the connection so the next use builds a new one. */
export function resetConnectionForTests(): void {
  shared?.disconnect();
  shared = null;
  appliedToken = null;
  gaveUp = false;
  clearTimeout(retryTimer);
  setTrouble(false);
}
