import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { renderHook, type Rendered } from '../testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import { getSocket } from './connection';
import { useReconnected } from './useReconnected';
import { useSocket } from './useSocket';

let server: TestServer;
let rendered: Rendered<Record<string, never>, boolean> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  await rendered?.unmount();
  rendered = undefined;
  await stopSignedIn(server);
});

it('runs once per return of a dropped connection, not on the first connect', async () => {
  const handler = vi.fn();
  rendered = await renderHook(() => {
    useReconnected(handler);
    return useSocket().isConnected;
  }, {});
  await vi.waitFor(() => expect(rendered!.current).toBe(true));
  expect(handler).not.toHaveBeenCalled();

  const socket = getSocket();
  socket.disconnect();
  socket.connect();
  await vi.waitFor(() => expect(handler).toHaveBeenCalledTimes(1));
  socket.disconnect().connect();
  await vi.waitFor(() => expect(handler).toHaveBeenCalledTimes(2));
});
