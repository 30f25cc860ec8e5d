import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getSocket } from './connection';
import { renderHook, until, type Rendered } from '../testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../testing/testServer';
import { connected, upgraded } from '../testing/wire';
import { useTyping } from './useTyping';
import { useVaneMonitoring } from './useVaneMonitoring';

let server: TestServer;
let rendered: Rendered<{ room: string | null }, ReturnType<typeof useTyping>> | undefined;
let monitoring: Rendered<{ room: string | null }, ReturnType<typeof useVaneMonitoring>> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  vi.useRealTimers();
  await rendered?.unmount();
  await monitoring?.unmount();
  rendered = monitoring = undefined;
  await stopSignedIn(server);
});

// Faked timers must not catch the transport upgrade half-way.
const wireSettled = () => upgraded(getSocket());

describe('useTyping', () => {
  it('drops a typing user 3 s after the last signal, at once on false, and on a room change', async () => {
    rendered = await renderHook(({ room }: { room: string | null }) => useTyping(room), { room: 'r1' });
    await wireSettled();
    // Resolves once the client has handled the signal (the hook's handler runs first).
    const typing = (userId: string, isTyping: boolean) => {
      const handled = new Promise((resolve) => getSocket().once('user_typing', resolve));
      server.io.emit('user_typing', { conversationId: 'r1', userId, isTyping });
      return handled;
    };
    // Only the expiry timers are faked; the wire keeps its real ones.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });

    await typing('u2', true);
    await typing('u3', true);
    await until(() => expect(rendered!.current.typingUsers).toEqual(['u2', 'u3']));
    vi.advanceTimersByTime(2000);
    await typing('u2', true);
    vi.advanceTimersByTime(1000);
    await until(() => expect(rendered!.current.typingUsers).toEqual(['u2']));
    vi.advanceTimersByTime(1999);
    await new Promise((resolve) => setImmediate(resolve));
    expect(rendered.current.typingUsers).toEqual(['u2']);
    vi.advanceTimersByTime(1);
    await until(() => expect(rendered!.current.typingUsers).toEqual([]));

    await typing('u3', true);
    await typing('u4', true);
    await typing('u3', false);
    await until(() => expect(rendered!.current.typingUsers).toEqual(['u4']));
    await rendered.rerender({ room: 'r2' });
    await until(() => expect(rendered!.current.typingUsers).toEqual([]));
  });

  it('sends its own typing and stops by itself after 3 s', async () => {
    rendered = await renderHook(({ room }: { room: string | null }) => useTyping(room), { room: 'r1' });
    await wireSettled();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    rendered.current.startTyping();
    vi.advanceTimersByTime(3000);
    await vi.waitFor(() => expect(server.received('typing')).toHaveLength(2));
    expect(server.received('typing').map((e) => e.payload)).toEqual([
      { conversationId: 'r1', isTyping: true },
      { conversationId: 'r1', isTyping: false },
    ]);
  });
});

describe('useVaneMonitoring', () => {
  it('collects proposals and progress of every room, starts monitoring and resolves proposals', async () => {
    const names: Record<string, string> = { r1: '본방', r7: '디자인' };
    const view = (monitoring = await renderHook(
      ({ room }: { room: string | null }) => useVaneMonitoring(room, 'v1', (id) => names[id]),
      { room: 'r1' },
    ));
    // The client drops events nobody listens to: the hook subscribes only once connected.
    await connected(getSocket());
    await until(() => expect(getSocket().hasListeners('task:progress')).toBe(true));
    server.io.emit('task:proposal', {
      conversationId: 'r7',
      proposal: {
        taskId: 't1',
        title: '정리',
        summary: '요약',
        urgency: 'high',
        steps: [],
        affectedFiles: [],
        estimatedMinutes: 5,
      },
    });
    server.io.emit('task:progress', { step: '빌드', progress: 40 });
    await vi.waitFor(() => expect(view.current.events.map((e) => e.id)).toEqual(['mon-prop-1', 'mon-prog-2']));
    expect(view.current.events[0]).toMatchObject({ kind: 'proposal', roomName: '디자인' });

    view.current.startMonitoring(['r7', 'r9']);
    view.current.resolveProposal('t1', 'approved');
    await vi.waitFor(() => expect(server.received('task:approve')).toHaveLength(1));
    expect(server.received('start_monitoring').map((e) => e.payload)).toEqual([
      { conversationId: 'r7', vaneId: 'v1', projectContext: '' },
      { conversationId: 'r9', vaneId: 'v1', projectContext: '' },
    ]);
    expect(server.received('task:approve')[0].payload).toEqual({ taskId: 't1', vaneId: 'v1' });
    await vi.waitFor(() => expect(view.current.events).toHaveLength(4));
    expect(view.current.events.slice(2)).toMatchObject([
      { id: 'mon-info-3', roomName: '디자인', text: "'디자인' 모니터링을 시작했어요." },
      { id: 'mon-info-4', roomName: '대화방', text: "'대화방' 모니터링을 시작했어요." },
    ]);
    expect(view.current.events[0]).toMatchObject({ resolved: 'approved' });

    await view.rerender({ room: 'r2' });
    expect(view.current.events).toEqual([]);
  });
});
