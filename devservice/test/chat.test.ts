import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { Socket } from 'socket.io-client';
import type { DevService } from '../src/index.ts';
import { api, connectClient, emitWithAck, login, startForTest, waitFor, type Recorded } from './helpers.ts';

describe('chat routes', () => {
  let service: DevService;
  let token: string;
  const sockets: Socket[] = [];
  const client = async () => {
    const c = await connectClient(service, token);
    sockets.push(c.socket);
    return c;
  };
  const json = async (res: Response) => ({ status: res.status, body: res.status === 204 ? null : await res.json() });

  before(async () => {
    service = await startForTest({ agentDelayMs: 20 });
  });
  beforeEach(async () => {
    service.hooks.reset();
    token = (await login(service)).accessToken;
  });
  after(async () => {
    for (const s of sockets) s.close();
    await service.close();
  });

  it('creates, renames and closes tabs, telling the members each time', async () => {
    const { received } = await client();
    const changed = () => received.filter((r) => r.event === 'room:tabs_changed').length;
    const created = await json(await api(service, 'conversations/c-hana/tabs', token, { method: 'POST', body: '{}' }));
    assert.equal(created.status, 201);
    const tabId = (created.body as { id: string }).id;
    await waitFor(received, (r) => r.event === 'room:tabs_changed' && r.payload.rootId === 'c-hana');

    const renamed = await api(service, `conversations/${tabId}`, token, {
      method: 'PATCH',
      body: JSON.stringify({ title: '  회의록  ' }),
    });
    assert.equal(renamed.status, 200);
    const blank = await json(
      await api(service, `conversations/${tabId}`, token, { method: 'PATCH', body: JSON.stringify({ title: ' ' }) }),
    );
    assert.equal(blank.status, 400);
    assert.equal((blank.body as { message: string }).message, '탭 이름을 입력해 주세요.');

    const tabs = (await json(await api(service, `conversations/${tabId}/tabs`, token))).body as {
      rootId: string;
      tabs: { id: string; title: string }[];
    };
    assert.equal(tabs.rootId, 'c-hana');
    assert.equal(tabs.tabs.find((t) => t.id === tabId)?.title, '회의록');
    const listed = (await json(await api(service, 'conversations', token))).body as { id: string; parentId: string }[];
    assert.equal(listed.find((c) => c.id === tabId)?.parentId, 'c-hana');

    assert.equal((await api(service, 'conversations/c-hana/tabs/c-hana', token, { method: 'DELETE' })).status, 400);
    assert.equal((await api(service, `conversations/c-hana/tabs/${tabId}`, token, { method: 'DELETE' })).status, 204);
    assert.equal((await api(service, `conversations/c-hana/tabs/${tabId}`, token, { method: 'DELETE' })).status, 404);
    const after = (await json(await api(service, 'conversations', token))).body as { id: string }[];
    assert.ok(!after.some((c) => c.id === tabId), '!after.some((c) => c.id === tabId)');
    await waitFor(received, () => changed() >= 3);
  });

  it('sends history with the sender name and keeps the agent browser frame', async () => {
    const history = (await json(await api(service, 'conversations/c-team/messages', token))).body as {
      sender: { id: string; name: string };
    }[];
    assert.deepEqual(history[0].sender, { id: 'u-minji', name: '김민지' });
    assert.equal((await api(service, 'conversations/c-hana/browser/frame', token)).status, 204);
  });

  async function ask(socket: Socket, received: Recorded[], content: string) {
    await emitWithAck(socket, 'join_conversation', { conversationId: 'c-hana' });
    await emitWithAck(socket, 'send_message', { conversationId: 'c-hana', content, type: 'text' });
    const answer = await waitFor(received, (r) => r.event === 'new_message' && r.payload.senderId === 'ai-vane');
    assert.equal((answer.payload.sender as { name: string }).name, '하나');
    return String(answer.payload.id);
  }

  it('streams status, live and final browser frames; the final frame is kept for the room', async () => {
    const { socket, received } = await client();
    const answerId = await ask(socket, received, '요금제 알아봐 줘');
    await waitFor(received, (r) => r.event === 'room:working' && r.payload.working === false, 5000);
    const statuses = received.filter((r) => r.event === 'vane_status').map((r) => r.payload.state);
    assert.deepEqual(statuses, ['waking', 'ready']);
    const frames = received.filter((r) => r.event === 'browser:frame').map((r) => r.payload);
    assert.deepEqual(
      frames.map((f) => f.live),
      [true, false],
    );
    assert.ok(
      frames.every((f) => f.messageId === answerId && typeof f.data === 'string' && f.data.length > 1000),
      "frames.every((f) => f.messageId === answerId && typeof f.data === 'string' && f.data.length > 1000)",
    );
    const kept = (await json(await api(service, 'conversations/c-hana/browser/frame', token))).body as {
      messageId: string;
      live: boolean;
    };
    assert.equal(kept.messageId, answerId);
    assert.equal(kept.live, false);
    const final = received.filter((r) => r.event === 'update_message').at(-1)?.payload.content as string;
    for (const fence of ['```ts', '```python', '```bash', '```json', '|---|']) assert.ok(final.includes(fence), fence);
  });

  it('stops an answer: stopping event, the open step ends as stopped, and the answer is finished', async () => {
    const { socket, received } = await client();
    const answerId = await ask(socket, received, '오래 걸리는 일 해 줘');
    await waitFor(received, (r) => r.event === 'activity:event' && r.payload.tool === 'Read');
    const stop = await json(
      await api(service, 'conversations/c-hana/stop', token, {
        method: 'POST',
        body: JSON.stringify({ messageId: answerId }),
      }),
    );
    assert.deepEqual(stop.body, { ok: true, stopping: true });
    await waitFor(received, (r) => r.event === 'generation:stopping' && r.payload.messageId === answerId);
    const last = await waitFor(received, (r) => r.event === 'update_message' && r.payload.isProgress === false);
    assert.ok(
      String(last.payload.content).includes('응답을 멈췄어요'),
      "String(last.payload.content).includes('응답을 멈췄어요')",
    );
    const steps = received.filter((r) => r.event === 'activity:event').map((r) => r.payload);
    assert.equal(steps.at(-1)?.kind, 'stop');
    assert.ok(!steps.some((s) => s.tool === 'TodoWrite'), 'nothing runs after the stop');
    await waitFor(received, (r) => r.event === 'room:working' && r.payload.working === false);
    const again = (await json(await api(service, 'conversations/c-hana/stop', token, { method: 'POST', body: '{}' })))
      .body;
    assert.deepEqual(again, { ok: true, stopping: false });
  });
});
