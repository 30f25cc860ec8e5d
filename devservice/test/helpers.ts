import { io, type Socket } from 'socket.io-client';
import { startDevService, type DevService, type DevServiceOptions } from '../src/index.ts';

export async function startForTest(options: DevServiceOptions = {}): Promise<DevService> {
  return startDevService({ port: 0, testHooks: true, agentDelayMs: 2, ...options });
}

export async function login(service: DevService, email = service.demo.email, password = service.demo.password) {
  const res = await fetch(`${service.apiUrl}auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  const body = (await res.json()) as { accessToken: string; user: { id: string } };
  if (res.status !== 200) throw new Error(`login failed: ${res.status}`);
  return body;
}

export function api(service: DevService, path: string, token: string | null, init: RequestInit = {}) {
  const headers = new Headers(init.headers);
  if (token) headers.set('Authorization', `Bearer ${token}`);
  if (init.body) headers.set('Content-Type', 'application/json');
  return fetch(`${service.apiUrl}${path}`, { ...init, headers });
}

export interface Recorded {
  event: string;
  payload: Record<string, unknown>;
}

/** A real client that records every event it receives, in order. */
export async function connectClient(service: DevService, token: string | null) {
  const socket: Socket = io(service.url, { auth: token ? { token } : {}, reconnection: true, reconnectionDelay: 50 });
  const received: Recorded[] = [];
  socket.onAny((event: string, payload: unknown) => {
    received.push({ event, payload: (payload ?? {}) as Record<string, unknown> });
  });
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', () => resolve());
    socket.once('connect_error', reject);
  });
  return { socket, received };
}

export function waitFor(
  received: Recorded[],
  predicate: (r: Recorded) => boolean,
  timeoutMs = 3000,
): Promise<Recorded> {
  const started = Date.now();
  return new Promise((resolve, reject) => {
    const poll = (): void => {
      const hit = received.find(predicate);
      if (hit) resolve(hit);
      else if (Date.now() - started > timeoutMs) reject(new Error('event did not arrive'));
      else setTimeout(poll, 5);
    };
    poll();
  });
}

export async function until(condition: () => boolean, timeoutMs = 3000): Promise<void> {
  const started = Date.now();
  while (!condition()) {
    if (Date.now() - started > timeoutMs) throw new Error('condition not met');
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

export function emitWithAck(socket: Socket, event: string, payload: unknown): Promise<Record<string, unknown>> {
  return socket.timeout(2000).emitWithAck(event, payload) as Promise<Record<string, unknown>>;
}
