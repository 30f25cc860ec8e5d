// Test helper: waits for states of the shared connection by their events. No
// deadline of its own, so a busy machine only makes a test slower; the test's
// timeout still ends one that never gets there.
import type { Socket } from 'socket.io-client';

/** Resolves once the connection is up. */
export function connected(socket: Socket): Promise<void> {
  if (socket.connected) return Promise.resolve();
  return new Promise((resolve) => socket.once('connect', () => resolve()));
}

/**
 * Resolves once the connection has moved from polling to WebSocket. Tests that
 * fake timers wait for this: a faked timer must not catch the upgrade half-way.
 */
export async function upgraded(socket: Socket): Promise<void> {
  await connected(socket);
  const engine = socket.io.engine;
  if (engine.transport.name === 'websocket') return;
  await new Promise<void>((resolve) => engine.once('upgrade', () => resolve()));
}
