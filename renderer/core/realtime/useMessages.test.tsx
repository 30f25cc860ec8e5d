import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook, type Rendered } from '../testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type Answer, type TestServer } from '../testing/testServer';
import { useConversation } from './useConversation';
import { useMessages } from './useMessages';
import { getSocket } from './connection';

const HISTORY = '/api/conversations/r1/messages';

let server: TestServer;
let rendered: Rendered<{ room: string | null; reloadKey?: number }, ReturnType<typeof useMessages>> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
  localStorage.setItem('userId', 'u1');
});

afterEach(async () => {
  await rendered?.unmount();
  rendered = undefined;
  await stopSignedIn(server);
  vi.restoreAllMocks();
});

const message = (id: string, extra: Record<string, unknown> = {}) => ({
  id,
  conversationId: 'r1',
  senderId: 'u2',
  content: `내용 ${id}`,
  createdAt: '2025-01-01T00:00:00Z',
  ...extra,
});

function openRoom(room: string | null = 'r1') {
  return renderHook(
    ({ room, reloadKey }: { room: string | null; reloadKey?: number }) => {
      useConversation(room);
      return useMessages(room, reloadKey);
    },
    { room },
  );
}

const emit = (event: string, payload: unknown) => server.io.emit(event, payload);
const ids = () => rendered!.current.messages.map((m) => m.id);
const connected = () => vi.waitFor(() => expect(rendered!.current.isConnected).toBe(true));

describe('useMessages', () => {
  it('applies live updates that arrive during the history load exactly once on top of it', async () => {
    const history = deferred<Answer>();
    server.route('GET', HISTORY, () => history.promise);
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(server.count('GET', HISTORY)).toBe(1));
    expect(rendered.current.isLoadingHistory).toBe(true);

    emit('new_message', message('m2'));
    emit('new_message', message('m3', { senderId: 'ai-vane', isProgress: true }));
    emit('update_message', { id: 'm1', content: '고친 내용', isProgress: false });
    await vi.waitFor(() => expect(ids()).toEqual(['m2', 'm3']));

    // The service's answer already holds m2; m3 and the edit of m1 are newer.
    history.resolve({
      body: [message('m1', { aiMetadata: { inProgress: true } }), message('m2', { isProgress: false })],
    });
    await vi.waitFor(() => expect(rendered!.current.isLoadingHistory).toBe(false));
    expect(ids()).toEqual(['m1', 'm2', 'm3']);
    const [m1, , m3] = rendered.current.messages;
    expect(m1).toMatchObject({ content: '고친 내용', isProgress: false });
    expect(m3).toMatchObject({ isAI: true, isProgress: true });
  });

  it('keeps a streaming answer’s growing text beside the list, which takes it at each change of state, for find and from history', async () => {
    server.route('GET', HISTORY, { body: [message('m1')] });
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(ids()).toEqual(['m1']));
    const listed = () => rendered!.current.messages.find((m) => m.id === 'a1');
    const kept = () => rendered!.current.streamingTexts.get('a1');
    const seen: string[] = [];
    const stop = rendered.current.streamingTexts.subscribe('a1', () => seen.push(kept() ?? ''));

    emit('new_message', message('a1', { senderId: 'ai-vane', content: '', isProgress: true }));
    // The first text changes what the row draws (the status line gives way): it goes to the list.
    emit('update_message', { id: 'a1', content: '첫', isProgress: true });
    await vi.waitFor(() => expect(listed()?.content).toBe('첫'));
    const list = rendered.current.messages;
    emit('update_message', { id: 'a1', content: '첫 문장', isProgress: true });
    await vi.waitFor(() => expect(kept()).toBe('첫 문장'));
    expect(rendered.current.messages).toBe(list);

    // Find reads the list: asked for whole texts, the list takes the kept one, then every update.
    await act(async () => rendered!.current.holdWholeTexts(true));
    await vi.waitFor(() => expect(listed()?.content).toBe('첫 문장'));
    emit('update_message', { id: 'a1', content: '첫 문장 둘', isProgress: true });
    await vi.waitFor(() => expect(listed()?.content).toBe('첫 문장 둘'));
    expect(kept()).toBe('첫 문장 둘');
    await act(async () => rendered!.current.holdWholeTexts(false));

    emit('update_message', { id: 'a1', content: '첫 문장 둘 셋', isProgress: true });
    await vi.waitFor(() => expect(kept()).toBe('첫 문장 둘 셋'));
    expect(listed()?.content).toBe('첫 문장 둘');
    // The finish goes to the list, and the kept text stays the newest.
    emit('update_message', { id: 'a1', content: '끝난 답', isProgress: false });
    await vi.waitFor(() => expect(listed()).toMatchObject({ content: '끝난 답', isProgress: false }));
    expect(kept()).toBe('끝난 답');

    // A history answer is newer than anything kept: its text replaces it.
    server.route('GET', HISTORY, {
      body: [message('m1'), message('a1', { senderId: 'ai-vane', content: '고쳐진 답', isProgress: false })],
    });
    await rendered.rerender({ room: 'r1', reloadKey: 1 });
    await vi.waitFor(() => expect(listed()?.content).toBe('고쳐진 답'));
    expect(kept()).toBe('고쳐진 답');
    expect(seen).toEqual(['첫 문장', '첫 문장 둘', '첫 문장 둘 셋', '끝난 답', '고쳐진 답']);
    stop();
  });

  it('keeps one copy of a known id, accepts a message without room and ignores other rooms', async () => {
    server.route('GET', HISTORY, { body: [message('m1', { aiMetadata: { inProgress: true } })] });
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(ids()).toEqual(['m1']));
    expect(rendered.current.messages[0].isProgress).toBe(true);

    emit('new_message', message('m1', { content: '다시' }));
    emit('new_message', message('x', { conversationId: 'r2' }));
    emit('new_message', { id: 'm2', senderId: 'u2', content: '방 없이' });
    emit('new_message', { content: 'id 없음' });
    await vi.waitFor(() => expect(ids()).toEqual(['m1', 'm2']));
    expect(rendered.current.messages[0].content).toBe('내용 m1');
  });

  it('empties the list at once on a room change and discards the old room’s late answer', async () => {
    const slow = deferred<Answer>();
    server.route('GET', HISTORY, () => slow.promise);
    server.route('GET', '/api/conversations/r2/messages', { body: [message('b1', { conversationId: 'r2' })] });
    rendered = await openRoom();
    await connected();
    emit('new_message', message('m1'));
    await vi.waitFor(() => expect(ids()).toEqual(['m1']));

    await rendered.rerender({ room: 'r2' });
    expect(ids()).not.toContain('m1');
    await vi.waitFor(() => expect(ids()).toEqual(['b1']));
    slow.resolve({ body: [message('m1'), message('m9')] });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(ids()).toEqual(['b1']);
  });

  it("keeps the live updates of each room's load apart: none of the old room's reach the new room's history", async () => {
    const first = deferred<Answer>();
    const second = deferred<Answer>();
    server.route('GET', HISTORY, () => first.promise);
    server.route('GET', '/api/conversations/r2/messages', () => second.promise);
    rendered = await openRoom();
    await connected();
    // Without a room of its own, a message counts for the open room.
    emit('new_message', { id: 'x1', senderId: 'u2', content: 'r1에서' });
    await vi.waitFor(() => expect(ids()).toEqual(['x1']));

    await rendered.rerender({ room: 'r2' });
    await vi.waitFor(() => expect(server.count('GET', '/api/conversations/r2/messages')).toBe(1));
    emit('new_message', message('b2', { conversationId: 'r2' }));
    await vi.waitFor(() => expect(ids()).toEqual(['b2']));
    second.resolve({ body: [message('b1', { conversationId: 'r2' })] });
    await vi.waitFor(() => expect(rendered!.current.isLoadingHistory).toBe(false));
    expect(ids()).toEqual(['b1', 'b2']);
    first.resolve({ body: [] });
  });

  it('keeps the list when the history fails, logging only unreadable answers', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    server.route('GET', HISTORY, { body: [message('m1')] });
    rendered = await openRoom();
    await vi.waitFor(() => expect(ids()).toEqual(['m1']));

    server.route('GET', HISTORY, { status: 500, body: { message: '오류' } });
    await rendered.rerender({ room: 'r1', reloadKey: 1 });
    await vi.waitFor(() => expect(server.count('GET', HISTORY)).toBe(2));
    await vi.waitFor(() => expect(rendered!.current.isLoadingHistory).toBe(false));
    expect(ids()).toEqual(['m1']);
    expect(console.error).not.toHaveBeenCalled();

    server.route('GET', HISTORY, { drop: true });
    await rendered.rerender({ room: 'r1', reloadKey: 2 });
    await vi.waitFor(() =>
      expect(console.error).toHaveBeenCalledWith('[useMessages] Failed to load history:', expect.anything()),
    );
    expect(ids()).toEqual(['m1']);
  });

  it('reloads the history and joins again after the connection drops', async () => {
    server.route('GET', HISTORY, { body: [message('m1')] });
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(server.received('join_conversation')).toHaveLength(1));
    expect(server.received('join_conversation')[0].payload).toEqual({ conversationId: 'r1' });
    expect(server.received('authenticate')[0].payload).toEqual({ userId: 'u1' });
    await vi.waitFor(() => expect(server.count('GET', HISTORY)).toBe(1));

    // A new token stored meanwhile is used by the reconnection attempt.
    localStorage.setItem('authToken', 'token-b');
    server.route('GET', HISTORY, { body: [message('m1'), message('m2')] });
    for (const socket of server.sockets()) socket.conn.close();
    await vi.waitFor(() => expect(server.received('join_conversation')).toHaveLength(2), { timeout: 4000 });
    await vi.waitFor(() => expect(ids()).toEqual(['m1', 'm2']));
    expect(server.count('GET', HISTORY)).toBe(2);
    expect(server.tokens()).toEqual(['token-a', 'token-b']);
  });

  it('reloads on "room:working" false only while a message is in progress', async () => {
    server.route('GET', HISTORY, { body: [message('m1')] });
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(ids()).toEqual(['m1']));

    emit('room:working', { conversationId: 'r1', working: false });
    emit('new_message', message('m2', { isProgress: true }));
    await vi.waitFor(() => expect(ids()).toEqual(['m1', 'm2']));
    expect(server.count('GET', HISTORY)).toBe(1);

    emit('room:working', { conversationId: 'r2', working: false });
    emit('room:working', { conversationId: 'r1', working: true });
    emit('room:working', { conversationId: 'r1', working: false });
    await vi.waitFor(() => expect(server.count('GET', HISTORY)).toBe(2));
  });

  it('sends with the room and its non-empty extras, and refuses while disconnected', async () => {
    server.route('GET', HISTORY, { body: [] });
    rendered = await openRoom();
    await connected();
    await rendered.current.sendMessage('안녕', 'text', [], ['r2']);
    await rendered.current.sendMessage('파일', 'file', ['f1']);
    await vi.waitFor(() => expect(server.received('send_message')).toHaveLength(2));
    expect(server.received('send_message').map((e) => e.payload)).toEqual([
      { conversationId: 'r1', content: '안녕', type: 'text', referencedRoomIds: ['r2'] },
      { conversationId: 'r1', content: '파일', type: 'file', attachments: ['f1'] },
    ]);

    await rendered.rerender({ room: null });
    await expect(rendered.current.sendMessage('x')).rejects.toThrow('Not connected');
  });

  it('waits for a connection that is coming back instead of failing the send', async () => {
    server.route('GET', HISTORY, { body: [] });
    rendered = await openRoom();
    await connected();
    // As a renewed token does: the connection goes and comes back at once.
    const socket = getSocket();
    socket.disconnect();
    const sending = rendered.current.sendMessage('다시 연결 중', 'text');
    socket.connect();
    await sending;
    await vi.waitFor(() => expect(server.received('send_message')).toHaveLength(1));
    expect(server.received('send_message')[0].payload).toMatchObject({ content: '다시 연결 중' });
  });
});

describe('older messages', () => {
  it('asks for more by count while the answers come back full, and keeps live messages on top', async () => {
    const stored = Array.from({ length: 120 }, (_, i) => message(`m${i}`));
    const limits: string[] = [];
    server.route('GET', HISTORY, ({ query }) => {
      const limit = Number(query.get('limit'));
      limits.push(String(limit));
      return { body: stored.slice(-limit) };
    });
    rendered = await openRoom();
    await connected();
    await vi.waitFor(() => expect(ids()).toHaveLength(50));
    expect(rendered.current.hasOlder).toBe(true);

    emit('new_message', message('live'));
    await vi.waitFor(() => expect(ids().at(-1)).toBe('live'));
    stored.push(message('live'));
    rendered.current.loadOlder();
    await vi.waitFor(() => expect(ids()).toHaveLength(121));
    expect(ids()[0]).toBe('m0');
    expect(ids().at(-1)).toBe('live');
    // 121 of the 200 asked for: nothing older is left.
    expect(rendered.current.hasOlder).toBe(false);
    expect(limits).toEqual(['50', '200']);
  });
});
