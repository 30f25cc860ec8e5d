import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { writeToken } from '../session/token';
import { REFRESH_SOON_DELAY_MS, useChatStore } from '../stores/useChatStore';
import { toConversation } from '../stores/conversationRecord';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import { getSocket, onServiceReturned, RETRY_AFTER_GIVING_UP_MS, startConnecting } from './connection';

const ROOMS = '/api/conversations';

let server: TestServer;

beforeEach(async () => {
  server = await startSignedIn();
  useChatStore.setState({
    conversations: [toConversation({ id: 'r1', title: '하나' }), toConversation({ id: 'r2', title: '둘' })],
  });
});

afterEach(async () => {
  useChatStore.setState({ conversations: [] });
  await stopSignedIn(server);
});

async function connect() {
  const socket = getSocket();
  socket.connect();
  await vi.waitFor(() => expect(socket.connected).toBe(true));
  return socket;
}

const working = () => useChatStore.getState().conversations.map((c) => c.isWorking);

describe('the connection', () => {
  it('"room:working" sets the working flag of that room in the store', async () => {
    await connect();
    server.io.emit('room:working', { conversationId: 'r2', working: true });
    await vi.waitFor(() => expect(working()).toEqual([false, true]));
    server.io.emit('room:working', { conversationId: '', working: true });
    server.io.emit('room:working', { conversationId: 'r1', working: 1 });
    await vi.waitFor(() => expect(working()).toEqual([true, true]));
    server.io.emit('room:working', { conversationId: 'r2' });
    await vi.waitFor(() => expect(working()).toEqual([true, false]));
  });

  it('"room:tabs_changed" reloads the room list once, after a pause, however many arrive', async () => {
    await connect();
    const before = server.count('GET', ROOMS);
    for (let i = 0; i < 3; i++) server.io.emit('room:tabs_changed', { rootId: 'r1' });
    await new Promise((resolve) => setTimeout(resolve, REFRESH_SOON_DELAY_MS / 2));
    expect(server.count('GET', ROOMS)).toBe(before);
    await vi.waitFor(() => expect(server.count('GET', ROOMS)).toBe(before + 1), { timeout: 2000 });
    await new Promise((resolve) => setTimeout(resolve, REFRESH_SOON_DELAY_MS + 100));
    expect(server.count('GET', ROOMS)).toBe(before + 1);
  });

  it('reconnects with a token the session writes, without waiting for the next use', async () => {
    await connect();
    writeToken('token-b');
    await server.connectionCount(2);
    expect(server.tokens()).toEqual(['token-a', 'token-b']);
    writeToken(null);
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(server.tokens()).toEqual(['token-a', 'token-b']);
  });
});

describe('an unreachable service', () => {
  it('is tried again after the client gives up, and at once when the network comes back', async () => {
    const socket = getSocket();
    startConnecting(socket);
    await vi.waitFor(() => expect(socket.connected).toBe(true));
    socket.io.reconnection(false);
    socket.io.engine.close();
    await vi.waitFor(() => expect(socket.connected).toBe(false));
    const connect = vi.spyOn(socket, 'connect');
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      // As after the last failed attempt.
      (socket.io as unknown as { emit(event: string): void }).emit('reconnect_failed');
      vi.advanceTimersByTime(RETRY_AFTER_GIVING_UP_MS - 1);
      expect(connect).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(connect).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
    const returned = vi.fn();
    const stop = onServiceReturned(returned);
    await vi.waitFor(() => expect(socket.connected).toBe(true));
    expect(returned).toHaveBeenCalledTimes(1);
    stop();

    socket.io.engine.close();
    await vi.waitFor(() => expect(socket.connected).toBe(false));
    (socket.io as unknown as { emit(event: string): void }).emit('reconnect_failed');
    window.dispatchEvent(new Event('online'));
    await vi.waitFor(() => expect(socket.connected).toBe(true));
  });
});
