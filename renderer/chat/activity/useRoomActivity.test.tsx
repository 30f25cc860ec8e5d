import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSocket } from '../../core/realtime/useSocket';
import { deferred, renderHook, startSignedIn, stopSignedIn, type Answer, type TestServer } from '../../core/testing';
import { useRoomActivity } from './useRoomActivity';

let server: TestServer;
type Props = { room: string; ids: string[] };
let rendered: Awaited<ReturnType<typeof open>> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  await rendered?.unmount();
  rendered = undefined;
  await stopSignedIn(server);
  vi.restoreAllMocks();
});

function open(props: Props) {
  return renderHook(({ room, ids }: Props) => {
    const { socket, isConnected } = useSocket();
    return { isConnected, ...useRoomActivity(room, socket, ids) };
  }, props);
}

const event = (messageId: string, seq: number, extra: Record<string, unknown> = {}) => ({
  messageId,
  conversationId: 'r1',
  seq,
  kind: 'tool',
  summary: `s${seq}`,
  ...extra,
});
const seqs = (messageId: string) => rendered!.current.byMessage.get(messageId)?.map((e) => e.seq);

describe('useRoomActivity', () => {
  it('merges the one history fetch with live events by seq, and never asks again for a message served live', async () => {
    const history = deferred<Answer>();
    server.route('GET', '/api/conversations/r1/activities', () => history.promise);
    server.route('GET', '/api/conversations/r1/browser/frame', { status: 204 });
    rendered = await open({ room: 'r1', ids: ['m1', 'temp-1'] });
    await vi.waitFor(() => expect(rendered!.current.isConnected).toBe(true));
    await vi.waitFor(() => expect(server.count('GET', '/api/conversations/r1/activities')).toBe(1));

    server.io.emit('activity:event', event('m1', 3));
    server.io.emit('activity:event', event('m2', 1));
    server.io.emit('activity:event', { ...event('m1', 9), conversationId: 'other' });
    await vi.waitFor(() => expect(seqs('m2')).toEqual([1]));
    history.resolve({ body: [event('m1', 1), event('m1', 3), event('m1', 2), { junk: true }] });
    await vi.waitFor(() => expect(seqs('m1')).toEqual([1, 2, 3]));

    await rendered.rerender({ room: 'r1', ids: ['m1', 'm2', 'm3'] });
    await vi.waitFor(() => expect(server.count('GET', '/api/conversations/r1/activities')).toBe(2));
    await rendered.rerender({ room: 'r1', ids: ['m1', 'm2', 'm3'] });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(server.count('GET', '/api/conversations/r1/activities')).toBe(2);
  });

  it('drops a late answer for the room before, ignores live frames and keeps final ones', async () => {
    const late = deferred<Answer>();
    server.route('GET', '/api/conversations/r1/activities', () => late.promise);
    server.route('GET', '/api/conversations/r1/browser/frame', { status: 204 });
    server.route('GET', '/api/conversations/r2/activities', { body: [] });
    server.route('GET', '/api/conversations/r2/browser/frame', {
      body: { messageId: 'm9', live: false, data: 'AAAA', title: '제목', url: 'https://x.test' },
    });
    rendered = await open({ room: 'r1', ids: ['m1'] });
    await vi.waitFor(() => expect(server.count('GET', '/api/conversations/r1/activities')).toBe(1));
    await rendered.rerender({ room: 'r2', ids: ['m9'] });
    late.resolve({ body: [event('m1', 1)] });
    await vi.waitFor(() => expect(rendered!.current.frames.get('m9')?.title).toBe('제목'));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(rendered.current.byMessage.size).toBe(0);

    await vi.waitFor(() => expect(rendered!.current.isConnected).toBe(true));
    const frame = { conversationId: 'r2', messageId: 'm9', data: 'BBBB', title: '새 화면', url: '' };
    server.io.emit('browser:frame', { ...frame, live: true });
    server.io.emit('browser:frame', { ...frame, messageId: 'm8', live: false });
    await vi.waitFor(() => expect(rendered!.current.frames.get('m8')?.title).toBe('새 화면'));
    expect(rendered.current.frames.get('m9')?.data).toBe('AAAA');
  });

  it('marks a stop at once and takes the mark back when the stop fails', async () => {
    server.route('GET', '/api/conversations/r1/browser/frame', { status: 204 });
    const answer = deferred<Answer>();
    server.route('POST', '/api/conversations/r1/stop', () => answer.promise);
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    rendered = await open({ room: 'r1', ids: [] });
    const stopping = rendered.current.stop('m1');
    const failed = expect(stopping).rejects.toThrow('멈출 수 없어요');
    await vi.waitFor(() => expect(rendered!.current.stopping.has('m1')).toBe(true));
    answer.resolve({ status: 500, body: { message: '멈출 수 없어요' } });
    await failed;
    await vi.waitFor(() => expect(rendered!.current.stopping.has('m1')).toBe(false));
    expect(server.requests.find((r) => r.path === '/api/conversations/r1/stop')?.body).toEqual({ messageId: 'm1' });

    await vi.waitFor(() => expect(rendered!.current.isConnected).toBe(true));
    server.io.emit('generation:stopping', { conversationId: 'r1' });
    await vi.waitFor(() => expect(rendered!.current.stopping.has('*')).toBe(true));
    rendered.current.clearStopping();
    await vi.waitFor(() => expect(rendered!.current.stopping.size).toBe(0));
  });
});
