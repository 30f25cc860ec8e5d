import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { approvalsSnapshot, resetApprovalsForTests, subscribeApprovals } from './approvals';
import { getSocket } from '../realtime/connection';
import { renderHook, until, type Rendered } from '../testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type Answer, type TestServer } from '../testing/testServer';
import { upgraded } from '../testing/wire';
import { useApprovalRequests } from './useApprovalRequests';
import { useSocket } from '../realtime/useSocket';

const PENDING = '/api/approvals/pending';

let server: TestServer;
let rendered: Rendered<object, ReturnType<typeof useApprovalRequests>> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  vi.useRealTimers();
  await rendered?.unmount();
  rendered = undefined;
  resetApprovalsForTests();
  await stopSignedIn(server);
});

const request = (requestId: string, createdAt: string, extra: Record<string, unknown> = {}) => ({
  requestId,
  conversationId: 'r1',
  createdAt,
  action: `작업 ${requestId}`,
  vaneId: 'v1',
  ...extra,
});

const pendingIds = () => rendered!.current.pending.map((r) => r.requestId);
// Faked timers must not catch the transport upgrade half-way.
const wireSettled = () => upgraded(getSocket());
const connected = () => vi.waitFor(() => expect(getSocket().connected).toBe(true));

async function mount() {
  rendered = await renderHook(() => useApprovalRequests(), {});
  await connected();
}

describe('approvals', () => {
  it('loads once for install and connect; a request closed during a load is not revived by it', async () => {
    const load = deferred<Answer>();
    server.route('GET', PENDING, () => load.promise);
    await mount();
    await vi.waitFor(() => expect(server.count('GET', PENDING)).toBe(1));

    server.io.emit('approval:request', request('a3', '2025-01-03'));
    server.io.emit('approval:closed', { requestId: 'a1' });
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a3']));
    load.resolve({ body: [request('a1', '2025-01-01'), request('a2', '2025-01-02'), { createdAt: 'x' }] });
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a3', 'a2']));
    expect(server.count('GET', PENDING)).toBe(1);

    server.io.emit('approval:request', request('a2', '2025-01-02'));
    server.io.emit('approval:request', request('a4', ''));
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a4', 'a3', 'a2']));
  });

  it('a room load keeps the other rooms and sorts newest first, missing times last', async () => {
    server.route('GET', PENDING, ({ query }) =>
      query.get('conversationId') === 'r1'
        ? { body: [request('a5', '2025-01-05')] }
        : {
            body: [
              request('a1', '2025-01-01'),
              request('b1', '2025-01-04', { conversationId: 'r2' }),
              request('n', '', {}),
            ],
          },
    );
    await mount();
    await vi.waitFor(() => expect(pendingIds()).toEqual(['b1', 'a1', 'n']));
    const { refreshPendingApprovals } = await import('./approvals');
    await refreshPendingApprovals('r1');
    expect(pendingIds()).toEqual(['a5', 'b1']);
  });

  it('falls back to HTTP while disconnected: 409 shows the service’s text, no answer puts the request back', async () => {
    server.route('GET', PENDING, { body: [request('a1', '2025-01-01'), request('a2', '2025-01-02')] });
    await mount();
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a2', 'a1']));
    getSocket().disconnect();

    server.route('POST', '/api/approvals/a1/respond', {
      status: 409,
      body: { statusCode: 409, ok: false, status: 'decided', message: '이미 다른 기기에서 결정한 요청이에요' },
    });
    await rendered!.current.respond('a1', 'v1', true, { remember: true, action: 'x' });
    expect(pendingIds()).toEqual(['a2']);
    expect(server.requests.at(-1)).toMatchObject({ body: { approved: true, remember: true, rememberScope: 'exact' } });
    await vi.waitFor(() =>
      expect(rendered!.current.notices[0]).toMatchObject({
        kind: 'error',
        title: '이미 다른 기기에서 결정한 요청이에요',
        detail: '작업 a1',
      }),
    );

    server.route('POST', '/api/approvals/a2/respond', { drop: true });
    await rendered!.current.respond('a2', 'v1', false);
    expect(server.requests.at(-1)).toMatchObject({ body: { approved: false } });
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a2']));
    expect(rendered!.current.notices[0]).toMatchObject({
      title: '연결이 끊겨 보내지 못했어요',
      detail: '잠시 뒤 다시 눌러 주세요',
    });
    expect(server.received('approval:respond')).toEqual([]);
  });

  it('answers over the connection while up, and a failure names the request’s action', async () => {
    server.route('GET', PENDING, { body: [request('a1', '2025-01-01')] });
    await mount();
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a1']));
    const options = {
      remember: true,
      action: 'Bash',
      skillId: 's',
      conversationId: 'r1',
      argsHash: 'h',
      rememberScope: 'skill',
    };
    await rendered!.current.respond('a1', 'v1', true, options);
    await vi.waitFor(() => expect(server.received('approval:respond')).toHaveLength(1));
    expect(server.received('approval:respond')[0].payload).toEqual({
      requestId: 'a1',
      vaneId: 'v1',
      approved: true,
      ...options,
    });

    server.io.emit('approval:failed', { requestId: 'a1', status: 'expired' });
    await vi.waitFor(() =>
      expect(rendered!.current.notices[0]).toMatchObject({
        title: '대기 시간이 지나 닫힌 요청이에요',
        detail: '작업 a1',
      }),
    );
    server.io.emit('approval:failed', { requestId: 'zz', status: 'odd' });
    await vi.waitFor(() => expect(rendered!.current.notices[0]).toMatchObject({ title: '처리하지 못했어요' }));
    expect(rendered!.current.notices[0].detail).toBeUndefined();
  });

  it('keeps three notices, newest first, each for 7 s', async () => {
    server.route('GET', PENDING, { body: [] });
    await mount();
    await wireSettled();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    for (const action of ['하나', '둘', '셋', '넷']) {
      const handled = new Promise((resolve) => getSocket().once('approval:auto', resolve));
      server.io.emit('approval:auto', { action });
      await handled;
    }
    await until(() => expect(rendered!.current.notices.map((n) => n.detail)).toEqual(['넷', '셋', '둘']));
    expect(rendered!.current.notices[0]).toEqual({
      id: 'ap-notice-4',
      kind: 'auto',
      title: '등록해둔 규칙으로 승인했어요',
      detail: '넷',
    });
    vi.advanceTimersByTime(6999);
    await new Promise((resolve) => setImmediate(resolve));
    expect(rendered!.current.notices).toHaveLength(3);
    vi.advanceTimersByTime(1);
    await until(() => expect(rendered!.current.notices).toEqual([]));
  });

  it('a new token empties the approvals and reconnects with it', async () => {
    server.route('GET', PENDING, { body: [request('a1', '2025-01-01')] });
    await mount();
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a1']));
    expect(server.tokens()).toEqual(['token-a']);

    server.route('GET', PENDING, { body: [] });
    localStorage.setItem('authToken', 'token-b');
    const screen = await renderHook(() => useSocket(), {});
    await server.connectionCount(2);
    expect(server.tokens()).toEqual(['token-a', 'token-b']);
    expect(pendingIds()).toEqual([]);
    await vi.waitFor(() => expect(server.sockets()).toHaveLength(1));
    await screen.unmount();
  });

  it('each approval event reloads the room list (their counts change), once per burst', async () => {
    server.route('GET', PENDING, { body: [request('a1', '2025-01-01')] });
    await mount();
    await vi.waitFor(() => expect(pendingIds()).toEqual(['a1']));
    for (const [event, payload] of [
      ['approval:request', request('a2', '2025-01-02')],
      ['approval:closed', { requestId: 'a1' }],
      ['approval:failed', { requestId: 'a2', status: 'expired' }],
    ] as const) {
      const before = server.count('GET', '/api/conversations');
      server.io.emit(event, payload);
      await vi.waitFor(() => expect(server.count('GET', '/api/conversations')).toBe(before + 1), { timeout: 2000 });
    }
  });

  it('a burst of requests is drawn together: the first at once, the rest at the end of the window', async () => {
    server.route('GET', PENDING, { body: [] });
    await mount();
    await vi.waitFor(() => expect(server.count('GET', PENDING)).toBe(1));
    const told: string[][] = [];
    const stop = subscribeApprovals(() => told.push(approvalsSnapshot().pending.map((r) => r.requestId)));
    const ids = Array.from({ length: 20 }, (_, i) => `b${i}`);
    for (const id of ids)
      server.io.emit('approval:request', request(id, `2025-01-01T00:00:${id.slice(1).padStart(2, '0')}`));
    const newestFirst = [...ids].reverse();
    await vi.waitFor(() => expect(pendingIds()).toEqual(newestFirst));
    expect(told[0]).toEqual(['b0']);
    expect(told.at(-1)).toEqual(newestFirst);
    expect(told.length).toBeLessThan(ids.length);

    // After a quiet spell a single request is told on its own, without waiting for a window.
    await new Promise((resolve) => setTimeout(resolve, 250));
    const before = told.length;
    server.io.emit('approval:request', request('c1', '2025-01-02'));
    await vi.waitFor(() => expect(told.length).toBe(before + 1));
    expect(told.at(-1)?.[0]).toBe('c1');
    stop();
  });

  it('a token change forgets the last full load, so the reconnect loads the new account at once', async () => {
    server.route('GET', PENDING, { body: [] });
    await mount();
    await vi.waitFor(() => expect(server.count('GET', PENDING)).toBe(1));
    // Well inside the pause between full loads: only the reset lets the reconnect load.
    localStorage.setItem('authToken', 'token-b');
    const screen = await renderHook(() => useSocket(), {});
    await server.connectionCount(2);
    expect(server.tokens()).toEqual(['token-a', 'token-b']);
    await vi.waitFor(() => expect(server.count('GET', PENDING)).toBe(2));
    await screen.unmount();
  });

  it("a load started before a token change does not bring the previous account's requests back", async () => {
    const previousAccount = deferred<Answer>();
    server.route('GET', PENDING, () => previousAccount.promise);
    await mount();
    await vi.waitFor(() => expect(server.count('GET', PENDING)).toBe(1));

    server.route('GET', PENDING, { body: [request('b1', '2025-02-01')] });
    localStorage.setItem('authToken', 'token-b');
    const screen = await renderHook(() => useSocket(), {});
    await vi.waitFor(() => expect(pendingIds()).toEqual(['b1']));
    previousAccount.resolve({ body: [request('a1', '2025-01-01')] });
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(pendingIds()).toEqual(['b1']);
    await screen.unmount();
  });

  it('"auth_mismatch" reconnects only when a newer token is stored', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    server.route('GET', PENDING, { body: [] });
    await mount();
    server.io.emit('auth_mismatch', { reason: 'invalid_token' });
    await vi.waitFor(() => expect(console.warn).toHaveBeenCalledTimes(1));
    expect(console.warn).toHaveBeenCalledWith('[useSocket] auth_mismatch — 최신 토큰으로 재연결:', {
      reason: 'invalid_token',
    });
    localStorage.setItem('authToken', 'token-c');
    server.io.emit('auth_mismatch', { reason: 'invalid_token' });
    await server.connectionCount(2);
    expect(server.tokens()).toEqual(['token-a', 'token-c']);
  });
});
