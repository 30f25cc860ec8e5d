import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { flushSync } from 'react-dom';
import { createRoot, type Root } from 'react-dom/client';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import { getSocket } from './connection';
import { useSocket } from './useSocket';
import { useSocketEvent } from './useSocketEvent';

let server: TestServer;
const roots: Root[] = [];

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  for (const root of roots.splice(0)) flushSync(() => root.unmount());
  await stopSignedIn(server);
});

function Screen() {
  const { isConnected } = useSocket();
  useSocketEvent('new_message', () => {});
  return <span data-connected={isConnected} />;
}

function mountScreen(): void {
  const root = createRoot(document.body.appendChild(document.createElement('div')));
  roots.push(root);
  flushSync(() => root.render(<Screen />));
}

it('screens mounting while the connection is being made share one connect packet', async () => {
  mountScreen();
  // Screens that show up once the transport is open but before the service
  // has accepted the connection, as the room list, tabs and timeline do at start-up.
  getSocket().io.once('open', () => {
    for (let i = 0; i < 3; i++) mountScreen();
  });
  await vi.waitFor(() => expect(document.querySelectorAll('[data-connected="true"]')).toHaveLength(4));
  mountScreen();
  await vi.waitFor(() => expect(document.querySelectorAll('[data-connected="true"]')).toHaveLength(5));
  expect(server.connectPackets()).toEqual([1]);
  expect(server.sockets()).toHaveLength(1);
});

it('a screen shown after the service closed the connection opens it again, once', async () => {
  mountScreen();
  await vi.waitFor(() => expect(getSocket().connected).toBe(true));
  server.sockets()[0]!.disconnect(true);
  await vi.waitFor(() => expect(getSocket().connected).toBe(false));
  mountScreen();
  mountScreen();
  await server.connectionCount(2);
  await vi.waitFor(() => expect(document.querySelectorAll('[data-connected="true"]')).toHaveLength(3));
  expect(server.connectPackets()).toEqual([1, 1]);
});
