import { afterEach, beforeEach, expect, it } from 'vitest';
import { getSocket } from '../../core/realtime/connection';
import { renderHook, until, type Rendered } from '../../core/testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import type { StatusFilter } from './channelRules';
import { useChannelConversations, useChannels } from './useChannels';

let server: TestServer;
let rendered: Rendered<never, unknown> | undefined;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  await rendered?.unmount();
  rendered = undefined;
  await stopSignedIn(server);
});

const inquiry = (id: string, status: string) => ({ id, title: id, status, createdAt: new Date().toISOString() });

it('drops a late answer for the previous channel or filter', async () => {
  const slowA = deferred<void>();
  server.route('GET', '/api/channels/A/conversations', async () => {
    await slowA.promise;
    return { body: { items: [inquiry('a-1', 'open')], total: 1 } };
  });
  server.route('GET', '/api/channels/B/conversations', ({ query }) => ({
    body:
      query.get('status') === 'closed'
        ? { items: [inquiry('b-closed', 'closed')] }
        : { items: [inquiry('b-1', 'open')] },
  }));
  const hook = await renderHook(
    ({ id, status }: { id: string; status: StatusFilter }) => useChannelConversations(id, status),
    { id: 'A', status: 'all' as StatusFilter },
  );
  rendered = hook as never;
  await hook.rerender({ id: 'B', status: 'all' });
  await until(() => expect(hook.current.items.map((i) => i.id)).toEqual(['b-1']));
  slowA.resolve();
  await new Promise((r) => setTimeout(r, 50));
  expect(hook.current.items.map((i) => i.id)).toEqual(['b-1']);

  await hook.rerender({ id: 'B', status: 'closed' });
  expect(hook.current.isLoading).toBe(true);
  expect(hook.current.items).toEqual([]);
  await until(() => expect(hook.current.items.map((i) => i.id)).toEqual(['b-closed']));
});

it('reads the list once for messages arriving within 3 seconds, and again on the update event', async () => {
  server.route('GET', '/api/channels', { body: { channels: [{ id: 'c', name: '문의', slug: 's' }] } });
  const hook = await renderHook(() => useChannels(), undefined as never);
  rendered = hook as never;
  await until(() => expect(hook.current.channels.map((c) => c.name)).toEqual(['문의']));
  await until(() => expect(getSocket().connected).toBe(true));
  const before = server.count('GET', '/api/channels');
  const arrive = () => {
    const handled = new Promise((resolve) => getSocket().once('new_message', resolve));
    server.io.emit('new_message', { id: 'm', conversationId: 'x' });
    return handled;
  };
  await arrive();
  await new Promise((r) => setTimeout(r, 1000));
  await arrive();
  await until(() => expect(server.count('GET', '/api/channels')).toBe(before + 1));
  await new Promise((r) => setTimeout(r, 100));
  expect(server.count('GET', '/api/channels')).toBe(before + 1);
  window.dispatchEvent(new Event('orvane:channels-updated'));
  await until(() => expect(server.count('GET', '/api/channels')).toBe(before + 2));
});
