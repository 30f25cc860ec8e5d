import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import type { DevService } from '../src/index.ts';
import { api, login, startForTest } from './helpers.ts';

describe('settings areas', () => {
  let service: DevService;
  let token: string;
  const call = async (method: string, path: string, body?: unknown, as: string | null = token) => {
    const res = await api(service, path, as, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    // Answers are read loosely here: each test names the fields it checks.
    // eslint-disable-next-line @typescript-eslint/no-explicit-any
    return { status: res.status, body: (text ? JSON.parse(text) : null) as any };
  };

  before(async () => {
    service = await startForTest();
  });
  beforeEach(async () => {
    service.hooks.reset();
    token = (await login(service)).accessToken;
  });
  after(() => service.close());

  it('starts and stops an agent in the cloud, seen in its run status', async () => {
    assert.deepEqual((await call('GET', 'vanes/v-hana/container-status')).body, {
      status: 'disconnected',
      vaneStatus: 'IDLE',
    });
    assert.equal((await call('POST', 'vanes/v-hana/start', { containerTier: 'basic' })).status, 200);
    assert.deepEqual((await call('GET', 'vanes/v-hana/container-status')).body, {
      status: 'connected',
      vaneStatus: 'ACTIVE',
    });
    const hana = (await call('GET', 'vanes')).body.find((v: { id: string }) => v.id === 'v-hana');
    assert.equal(hana.selectedContainerTier, 'basic');
    await call('POST', 'vanes/v-hana/stop', {});
    assert.equal((await call('GET', 'vanes/v-hana/container-status')).body.status, 'disconnected');
  });

  it('keeps no AI key, vault secret or data-source token in any answer', async () => {
    await call('POST', 'user/ai-providers/gpt', { apiKey: 'sk-never-echoed-1234' });
    await call('POST', 'vault', { serviceName: '홈택스', category: 'FINANCE', secrets: { password: 'vault-never' } });
    await call('POST', 'vanes/v-hana/mcp/preset', { presetId: 'public-data', token: 'token-never-1' });
    const answers = await Promise.all(
      ['user/ai-providers', 'vault', 'vanes/v-hana/mcp', 'vanes/v-hana/mcp/catalog'].map((p) => call('GET', p)),
    );
    const text = JSON.stringify(answers.map((a) => a.body));
    for (const secret of ['sk-never-echoed-1234', 'vault-never', 'token-never-1'])
      assert.ok(!text.includes(secret), '!text.includes(secret)');
  });

  it('connects an OAuth data source only after its login page approves', async () => {
    const start = await call('POST', 'vanes/v-hana/mcp/oauth/start', { name: 'drive', url: 'https://x.example/mcp' });
    const address = new URL(String(start.body.authorizationUrl));
    assert.equal(address.origin, service.url);
    const page = await fetch(address);
    assert.match(await page.text(), /로그인하고 허용/);
    assert.equal(
      (await call('GET', 'vanes/v-hana/mcp')).body.data.some((c: { name: string }) => c.name === 'drive'),
      false,
    );
    address.pathname = '/api/dev-oauth/approve';
    await fetch(address);
    const drive = (await call('GET', 'vanes/v-hana/mcp')).body.data.find((c: { name: string }) => c.name === 'drive');
    assert.deepEqual([drive.hasToken, drive.authKind], [true, 'oauth']);
    // The state is single use.
    assert.match(await (await fetch(address)).text(), /만료/);
  });

  it('manages a team: seats, roles, removal and e-mail invitations', async () => {
    assert.equal((await call('PATCH', 'teams/t-studio', { seatCount: 0 })).status, 400);
    assert.equal((await call('PATCH', 'teams/t-studio', { seatCount: 2 })).status, 400);
    assert.equal((await call('PATCH', 'teams/t-studio', { seatCount: 8 })).status, 200);
    await call('PATCH', 'teams/t-studio/members/u-junho', { role: 'ADMIN' });
    const invite = await call('POST', 'teams/t-studio/invites', { emails: ['spam@orvane.dev', 'x@y.org', 'nope'] });
    assert.deepEqual(invite.body.joined, ['spam@orvane.dev']);
    assert.deepEqual(invite.body.invited, ['x@y.org']);
    assert.equal(invite.body.skipped.length, 1);
    const detail = (await call('GET', 'teams/t-studio')).body;
    assert.equal(detail.seatCount, 8);
    assert.equal(detail.members.find((m: { userId: string }) => m.userId === 'u-junho').role, 'ADMIN');
    // An owner cannot be removed; a member may leave.
    const minji = (await login(service, 'minji@orvane.dev')).accessToken;
    assert.equal((await call('DELETE', 'teams/t-studio/members/u-demo', undefined, minji)).status, 400);
    assert.equal((await call('DELETE', 'teams/t-studio/members/u-minji', undefined, minji)).status, 204);
  });

  it('changes a channel with only the fields sent and keeps its inquiries when deleted', async () => {
    const created = await call('POST', 'channels', { name: '새 창구' });
    const channel = created.body.channel as { id: string; slug: string };
    assert.ok(channel.slug, 'channel.slug');
    await call('PATCH', `channels/${channel.id}`, { settings: { greeting: '안녕' } });
    const listed = (await call('GET', 'channels')).body.channels.find((c: { id: string }) => c.id === channel.id);
    assert.equal(listed.settings.greeting, '안녕');
    assert.equal(listed.settings.autoRespond, true);
    assert.equal(
      (await call('PATCH', `channels/${channel.id}`, { settings: { maxOpenConversations: -1 } })).status,
      400,
    );
    assert.equal((await call('DELETE', 'channels/ch-studio')).status, 204);
    const rooms = (await call('GET', 'conversations')).body as { channelId: string | null }[];
    assert.ok(
      rooms.some((r) => r.channelId === null),
      'rooms.some((r) => r.channelId === null)',
    );
  });

  it('deletes the account and ends its sign-ins', async () => {
    assert.equal(
      (await call('PATCH', 'user/me/password', { currentPassword: 'wrong', newPassword: 'long-enough' })).status,
      400,
    );
    assert.equal((await call('DELETE', 'user/me')).status, 204);
    assert.equal((await call('GET', 'user/me')).status, 401);
  });
});
