import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { pathTemplate } from '../src/http/paths.ts';
import type { DevService } from '../src/index.ts';
import { api, login, startForTest } from './helpers.ts';

describe('path templates', () => {
  const cases: [string, string, Record<string, string> | null][] = [
    ['/api/conversations/:id/messages', '/api/conversations/c-1/messages', { id: 'c-1' }],
    ['/api/conversations/:id/messages', '/api/conversations/c-1/messages/x', null],
    ['/api/conversations/:id/messages', '/api/conversations//messages', null],
    ['/api/vanes/:vaneId/mcp/:name', '/api/vanes/v-1/mcp/my%20server', { vaneId: 'v-1', name: 'my server' }],
    ['/api/vanes/:vaneId/mcp/:name', '/api/vanes/v-1/mcp/a%2Fb', { vaneId: 'v-1', name: 'a/b' }],
    ['/api/knowledge.json', '/api/knowledgeXjson', null],
  ];
  for (const [template, path, expected] of cases) {
    it(`${template} ← ${path}`, () => assert.deepEqual(pathTemplate(template).match(path), expected));
  }

  it('answers 400 for a segment that does not decode, and refuses a name used twice', () => {
    assert.throws(() => pathTemplate('/a/:id').match('/a/%E0%A4%A'), { status: 400 });
    assert.throws(() => pathTemplate('/a/:id/b/:id'));
  });
});

describe('areas', () => {
  let service: DevService;
  let token: string;
  const get = async (path: string, as = token) => {
    const res = await api(service, path, as);
    assert.equal(res.status, 200, `${path}: ${res.status}`);
    return (await res.json()) as never;
  };

  before(async () => {
    service = await startForTest();
    token = (await login(service)).accessToken;
  });
  after(() => service.close());

  it('logs every request with its status and user for the hooks, over HTTP too, until a reset', async () => {
    service.hooks.clearRequests();
    await api(service, 'vanes?x=1', token);
    await api(service, 'vanes', null);
    const logged = service.hooks.requests({ path: '/api/vanes' });
    assert.deepEqual(
      logged.map(({ method, status, userId, query }) => ({ method, status, userId, query })),
      [
        { method: 'GET', status: 200, userId: 'u-demo', query: [['x', '1']] },
        { method: 'GET', status: 401, userId: null, query: [] },
      ],
    );
    const overHttp = (await (await fetch(`${service.url}/__dev/requests?path=/api/vanes&userId=u-demo`)).json()) as {
      requests: unknown[];
    };
    assert.equal(overHttp.requests.length, 1);
    assert.equal(service.hooks.requests({ path: '/__dev/requests' }).length, 0);
    service.hooks.reset();
    assert.equal(service.hooks.requests().length, 0);
    token = (await login(service)).accessToken;
  });

  it('seeds a demo of every screen', async () => {
    const rooms: { id: string; parentId: string | null; channelId: string | null }[] = await get('conversations');
    assert.ok(
      rooms.some((r) => r.parentId === 'c-hana'),
      "rooms.some((r) => r.parentId === 'c-hana')",
    );
    assert.ok(
      rooms.every((r) => r.channelId === null),
      'rooms.every((r) => r.channelId === null)',
    );
    const tabs: { rootId: string; tabs: { id: string; isRoot: boolean }[] } = await get(
      'conversations/c-hana-research/tabs',
    );
    assert.equal(tabs.rootId, 'c-hana');
    assert.deepEqual(
      tabs.tabs.map((t) => [t.id, t.isRoot]),
      [
        ['c-hana', true],
        ['c-hana-research', false],
        ['c-hana-release', false],
      ],
    );

    const { channels }: { channels: { id: string; unreadCount: number }[] } = await get('channels');
    assert.equal(channels.length, 1);
    const open: { items: { status: string }[]; total: number } = await get(
      `channels/${channels[0].id}/conversations?status=open`,
    );
    assert.deepEqual([open.total, open.items[0].status], [1, 'open']);

    const vanes: { teamId: string | null }[] = await get('vanes');
    assert.deepEqual(vanes.map((v) => v.teamId !== null).sort(), [false, true]);
    const task: { outputs: unknown[]; report: unknown } = await get('tasks/task-week');
    assert.ok(task.outputs.length > 0 && task.report, 'task.outputs.length > 0 && task.report');

    const sources: unknown[] = await get('knowledge/sources');
    const folders: { id: string; path: string }[] = await get('vault/folders');
    const filed: { folderId: string | null }[] = await get(`knowledge?folderId=${folders[1].id}`);
    assert.ok(
      sources.length > 0 && folders.some((f) => f.path.includes('/')) && filed.length > 0,
      "sources.length > 0 && folders.some((f) => f.path.includes('/')) && filed.length > 0",
    );

    const teams: { id: string; role: string; memberCount: number }[] = await get('teams');
    assert.deepEqual([teams[0].role, teams[0].memberCount], ['OWNER', 3]);
    const teamCards: unknown[] = await get(`knowledge?teamId=${teams[0].id}`);
    assert.ok(teamCards.length > 0, 'teamCards.length > 0');

    const profiles: { runtime: string }[] = await get('runtime-profiles');
    assert.deepEqual(profiles.map((p) => p.runtime).sort(), ['container', 'local']);
    const catalog: { data: { connected: boolean }[] } = await get('vanes/v-hana/mcp/catalog');
    assert.ok(
      catalog.data.length > 1 && catalog.data.some((p) => p.connected),
      'catalog.data.length > 1 && catalog.data.some((p) => p.connected)',
    );
    const vault: { data: Record<string, unknown>[] } = await get('vault');
    assert.ok(
      vault.data.length > 0 && vault.data.every((e) => !('secrets' in e) && !('password' in e)),
      "vault.data.length > 0 && vault.data.every((e) => !('secrets' in e) && !('password' in e))",
    );
    const blocked: { id: string }[] = await get('user/blocks');
    assert.equal(blocked.length, 1);
  });

  it('shows a team and its knowledge only to its members', async () => {
    const outsider = (await login(service, 'spam@orvane.dev')).accessToken;
    assert.deepEqual(await get('teams', outsider), []);
    assert.deepEqual(await get('knowledge?teamId=t-studio', outsider), []);
    assert.equal((await api(service, 'teams/t-studio', outsider)).status, 404);
    assert.equal((await api(service, 'vanes/v-hana/mcp', outsider)).status, 404);
  });
});
