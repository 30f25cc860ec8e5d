import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getSocket } from '../realtime/connection';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import type { PcBridge } from '../bridge/pcBridge';
import { fakeMedia } from '../testing/fakeMedia';
import { createPcRecorder } from './pcRecorder';
import { startPcCommands, type PcCommandDeps } from './pcCommands';

let server: TestServer;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  await stopSignedIn(server);
});

function deps(): PcCommandDeps {
  let release: () => void = () => {};
  const slow = new Promise<void>((resolve) => (release = resolve));
  const bridge = {
    // The first listing waits, so a later command overtakes it.
    listWindows: vi.fn(async () => {
      if (bridge.listWindows.mock.calls.length === 1) await slow;
      return [{ id: 1, app: 'code', title: 'a', width: 1, height: 1, focused: true }];
    }),
  } as unknown as PcBridge & { listWindows: ReturnType<typeof vi.fn> };
  setTimeout(() => release(), 100);
  return {
    bridge,
    recorder: createPcRecorder(fakeMedia().deps),
    uploadImage: async () => ({ id: 'f', url: '', originalName: '', mimetype: '', size: 0 }),
    report: () => {},
    now: () => new Date(),
  };
}

describe('startPcCommands', () => {
  it('says hello on every connect, answers each command under its own id, and stops cleanly', async () => {
    const socket = getSocket();
    socket.connect();
    await vi.waitFor(() => expect(socket.connected).toBe(true));
    const stop = startPcCommands(socket, deps());
    await vi.waitFor(() => expect(server.received('pc:hello')).toHaveLength(1));
    expect(server.received('pc:hello')[0].payload).toMatchObject({ appVersion: '0.5.44' });

    server.io.emit('pc:command', { requestId: 'q1', command: 'list_windows' });
    server.io.emit('pc:command', { requestId: 'q2', command: 'nope', args: {} });
    await vi.waitFor(() => expect(server.received('pc:result')).toHaveLength(2));
    expect(server.received('pc:result').map((e) => e.payload)).toEqual([
      { requestId: 'q2', ok: false, error: '알 수 없는 명령: nope' },
      { requestId: 'q1', ok: true, windows: [{ app: 'code', title: 'a' }] },
    ]);

    for (const s of server.sockets()) s.conn.close();
    await vi.waitFor(() => expect(server.received('pc:hello')).toHaveLength(2), { timeout: 4000 });

    stop();
    server.io.emit('pc:command', { requestId: 'q3', command: 'list_windows' });
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(server.received('pc:result')).toHaveLength(2);
  });

  it('does nothing outside the desktop app', () => {
    const socket = getSocket();
    const stop = startPcCommands(socket);
    expect(socket.listeners('pc:command')).toHaveLength(0);
    stop();
  });
});
