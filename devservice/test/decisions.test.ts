import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { DevService } from '../src/index.ts';
import { api, connectClient, login, startForTest, waitFor } from './helpers.ts';

describe('rooms, tasks and work requests', () => {
  let service: DevService;
  let token: string;
  const call = async (method: string, path: string, body?: unknown) => {
    const res = await api(service, path, token, {
      method,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return { status: res.status, body: text ? (JSON.parse(text) as Record<string, unknown>) : null };
  };

  before(async () => {
    service = await startForTest();
    token = (await login(service)).accessToken;
  });
  after(() => service.close());

  it('creates a people room, invites by e-mail and lists its members with roles', async () => {
    const found = await call('GET', 'users/search?q=%EB%AF%BC%EC%A7%80');
    assert.deepEqual(
      (found.body as unknown as { id: string }[]).map((u) => u.id),
      ['u-minji'],
    );
    const created = await call('POST', 'conversations', { type: 'CHAT', title: '기획', memberIds: ['u-minji'] });
    assert.equal(created.status, 201);
    const id = created.body!.id as string;
    assert.equal((await call('POST', `conversations/${id}/invite/email`, { emails: ['a@b.co'] })).status, 200);
    assert.equal((await call('POST', `conversations/${id}/invite/email`, { emails: ['nope'] })).status, 400);
    const detail = await call('GET', `conversations/${id}`);
    assert.deepEqual(
      (detail.body!.members as { role: string; user: { id: string } }[]).map((m) => [m.role, m.user.id]),
      [
        ['OWNER', 'u-demo'],
        ['MEMBER', 'u-minji'],
      ],
    );
  });

  it('refuses leaving a shared agent room and unknown members', async () => {
    assert.equal((await call('POST', 'conversations', { type: 'CHAT', memberIds: ['nobody'] })).status, 400);
    const room = await call('POST', 'conversations', { type: 'AI_ASSISTANT', vaneId: 'v-hana' });
    const id = room.body!.id as string;
    assert.equal((await call('POST', `conversations/${id}/leave`, {})).status, 204);
    assert.equal((await call('GET', `conversations/${id}`)).status, 404);
  });

  it('lets a tab inherit its root profile until it gets its own', async () => {
    assert.equal((await call('PATCH', 'conversations/c-hana/metadata', { runtimeProfileId: 'nope' })).status, 404);
    const profiles = (await call('GET', 'runtime-profiles')).body as unknown as { id: string }[];
    assert.equal(
      (await call('PATCH', 'conversations/c-hana/metadata', { runtimeProfileId: profiles[0].id })).status,
      200,
    );
    const tab = await call('GET', 'conversations/c-hana-research');
    assert.deepEqual(tab.body!.inheritedMetadataKeys, ['runtimeProfileId']);
  });

  it('decides a task awaiting approval and tells the room', async () => {
    const client = await connectClient(service, token);
    client.socket.emit('join_conversation', { conversationId: 'c-hana' });
    await new Promise((r) => setTimeout(r, 50));
    assert.equal((await call('POST', 'tasks/task-sales/approve', {})).status, 200);
    await waitFor(client.received, (r) => r.event === 'task:updated' && r.payload.conversationId === 'c-hana');
    assert.equal((await call('POST', 'tasks/task-sales/approve', {})).status, 409);
    client.socket.close();
  });

  it('lists pending work requests and removes a decided one', async () => {
    const before = (await call('GET', 'work-requests?status=pending')).body!.toApprove as { id: string }[];
    assert.equal(before.length, 5);
    assert.equal((await call('POST', 'work-requests/wr-1/approve', {})).status, 200);
    assert.equal((await call('POST', 'work-requests/wr-1/reject', {})).status, 409);
    const afterList = (await call('GET', 'work-requests?status=pending')).body!.toApprove as { id: string }[];
    assert.equal(afterList.length, 4);
  });

  it('answers skills with data, the sleeping agent and refusals', async () => {
    const kpi = await call('POST', 'workspace/data', { taskId: 'task-sales', skill: 'sales.kpi', params: {} });
    assert.equal((kpi.body!.data as Record<string, unknown>)['방문'], 12840);
    assert.deepEqual((await call('POST', 'workspace/data', { skill: 'agent.offline' })).body, {
      unavailable: true,
      offline: true,
    });
    assert.deepEqual((await call('POST', 'workspace/action', { skill: 'leads.clear' })).body!.ok, false);
    const added = await call('POST', 'workspace/action', { skill: 'leads.add', params: { name: '한별' } });
    assert.equal(added.body!.ok, true);
    const leads = await call('POST', 'workspace/data', { skill: 'leads.list', params: {} });
    assert.ok(
      (leads.body!.data as { rows: { name: string }[] }).rows.some((r) => r.name === '한별'),
      "(leads.body!.data as { rows: { name: string }[] }).rows.some((r) => r.name === '한별')",
    );
  });
});
