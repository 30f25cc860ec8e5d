import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import type { DevService } from '../src/index.ts';
import { api, login, startForTest } from './helpers.ts';

const KOREAN = /[가-힣]/;

describe('HTTP API', () => {
  let service: DevService;
  before(async () => {
    service = await startForTest();
  });
  after(() => service.close());

  it('signs in the demo account and refuses bad sign-ins with Korean messages', async () => {
    const good = await login(service);
    assert.equal(good.user.id, service.demo.id);
    assert.ok(good.accessToken.length >= 32, 'good.accessToken.length >= 32');

    const cases = [
      { body: { email: service.demo.email, password: 'wrong' }, status: 401 },
      { body: { email: 'nobody@orvane.dev', password: service.demo.password }, status: 401 },
      { body: { email: service.demo.email }, status: 400 },
    ];
    for (const { body, status } of cases) {
      const res = await api(service, 'auth/login', null, { method: 'POST', body: JSON.stringify(body) });
      const answer = (await res.json()) as { message: string };
      assert.equal(res.status, status, JSON.stringify(body));
      assert.match(answer.message, KOREAN);
    }
  });

  it('answers 401 with a Korean message to calls without a valid token', async () => {
    for (const [method, route] of [
      ['GET', 'auth/me'],
      ['POST', 'auth/refresh'],
      ['GET', 'conversations'],
      ['GET', 'vanes'],
      ['GET', 'conversations/c-hana/messages?limit=50'],
      ['GET', 'approvals/pending'],
      ['POST', 'approvals/x/respond'],
    ]) {
      for (const token of [null, 'not-a-token']) {
        const res = await api(service, route, token, { method });
        assert.equal(res.status, 401, `${method} ${route}`);
        assert.match(((await res.json()) as { message: string }).message, KOREAN);
      }
    }
  });

  it('rotates the token on refresh and retires the old one', async () => {
    const { accessToken: first } = await login(service);
    const res = await api(service, 'auth/refresh', first, { method: 'POST', body: '{}' });
    const { accessToken: second } = (await res.json()) as { accessToken: string };
    assert.notEqual(second, first);
    assert.equal((await api(service, 'auth/me', first)).status, 401);
    const me = await api(service, 'auth/me', second);
    assert.deepEqual(await me.json(), { id: 'u-demo', name: '데모 사용자', email: service.demo.email, avatar: null });
  });

  it('lists seeded rooms, agents and history for the signed-in user only', async () => {
    const { accessToken } = await login(service);
    const rooms = (await (await api(service, 'conversations', accessToken)).json()) as Record<string, unknown>[];
    const agentRooms = rooms.filter((r) => r.type === 'AI_ASSISTANT');
    assert.ok(
      agentRooms.length >= 1 && rooms.length > agentRooms.length,
      'agentRooms.length >= 1 && rooms.length > agentRooms.length',
    );
    assert.ok(
      agentRooms.every((r) => typeof r.vaneId === 'string' && r.lastMessage),
      "agentRooms.every((r) => typeof r.vaneId === 'string' && r.lastMessage)",
    );
    const vanes = (await (await api(service, 'vanes', accessToken)).json()) as { id: string }[];
    assert.ok(
      vanes.some((v) => v.id === agentRooms[0].vaneId),
      'vanes.some((v) => v.id === agentRooms[0].vaneId)',
    );

    const history = (await (await api(service, 'conversations/c-hana/messages?limit=1', accessToken)).json()) as {
      senderId: string;
    }[];
    assert.deepEqual(
      history.map((m) => m.senderId),
      ['ai-vane'],
    );

    const minji = await login(service, 'minji@orvane.dev');
    const other = await api(service, 'conversations/c-hana/messages', minji.accessToken);
    assert.equal(other.status, 404);
  });

  it('allows the app origin and loopback pages, and refuses others', async () => {
    const preflight = (origin: string) =>
      fetch(`${service.apiUrl}conversations`, {
        method: 'OPTIONS',
        headers: {
          Origin: origin,
          'Access-Control-Request-Method': 'GET',
          'Access-Control-Request-Headers': 'authorization',
        },
      });
    for (const origin of ['orvane://app', 'http://127.0.0.1:5173', 'http://localhost:3000']) {
      const res = await preflight(origin);
      assert.equal(res.status, 204, origin);
      assert.equal(res.headers.get('access-control-allow-origin'), origin);
      assert.match(res.headers.get('access-control-allow-headers') ?? '', /Authorization/);
    }
    const refused = await preflight('https://elsewhere.example');
    assert.equal(refused.status, 403);
    assert.equal(refused.headers.get('access-control-allow-origin'), null);
  });

  it('keeps client error reports, with or without a token, for the test hooks', async () => {
    await fetch(`${service.url}/__dev/client-errors`, { method: 'DELETE' });
    const { accessToken } = await login(service);
    const report = {
      platform: 'desktop',
      appVersion: 'dev',
      message: 'TypeError: x',
      context: { source: 'window.error' },
    };
    assert.equal(
      (await api(service, 'client-errors', null, { method: 'POST', body: JSON.stringify(report) })).status,
      204,
    );
    await api(service, 'client-errors', accessToken, { method: 'POST', body: JSON.stringify(report) });

    const listed = (await (await fetch(`${service.url}/__dev/client-errors`)).json()) as {
      errors: { userId: string | null; hadAuthorization: boolean; report: unknown }[];
    };
    assert.deepEqual(
      listed.errors.map((e) => [e.userId, e.hadAuthorization]),
      [
        [null, false],
        ['u-demo', true],
      ],
    );
    assert.deepEqual(listed.errors[0].report, report);
    assert.equal(service.hooks.clientErrors().length, 2);
  });

  it('keeps uploads for the hooks and serves them back', async () => {
    const { accessToken, user } = await login(service);
    const form = new FormData();
    form.append('image', new Blob([new Uint8Array([0xff, 0xd8, 0xff, 0xd9])], { type: 'image/jpeg' }), '화면 1.jpg');
    const res = await fetch(`${service.apiUrl}upload/image`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${accessToken}` },
      body: form,
    });
    assert.equal(res.status, 201);
    const uploaded = (await res.json()) as {
      id: string;
      url: string;
      originalName: string;
      mimetype: string;
      size: number;
    };
    assert.deepEqual(
      { name: uploaded.originalName, type: uploaded.mimetype, size: uploaded.size },
      { name: '화면 1.jpg', type: 'image/jpeg', size: 4 },
    );
    const kept = service.hooks.uploads().find((u) => u.id === uploaded.id);
    assert.equal(kept?.userId, user.id);
    assert.deepEqual([...(kept?.bytes ?? [])], [0xff, 0xd8, 0xff, 0xd9]);
    const back = await fetch(uploaded.url);
    assert.deepEqual([...new Uint8Array(await back.arrayBuffer())], [0xff, 0xd8, 0xff, 0xd9]);

    const wrongField = new FormData();
    wrongField.append('file', new Blob(['x']), 'a.txt');
    const refused = await fetch(`${service.apiUrl}upload/image`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${accessToken}` },
      body: wrongField,
    });
    assert.equal(refused.status, 400);
    const anonymous = await fetch(`${service.apiUrl}upload/file`, { method: 'POST', body: wrongField });
    assert.equal(anonymous.status, 401);
  });

  it('does not let web pages drive the test hooks', async () => {
    const fromPage = await fetch(`${service.url}/__dev/client-errors`, {
      headers: { Origin: 'http://127.0.0.1:5173' },
    });
    assert.equal(fromPage.status, 403);
    const plainText = await fetch(`${service.url}/__dev/reset`, { method: 'POST', body: '{}' });
    assert.equal(plainText.status, 415);
  });
});

describe('files', () => {
  let service: DevService;
  let folder: string;
  before(async () => {
    folder = await mkdtemp(path.join(tmpdir(), 'devservice-'));
    await writeFile(path.join(folder, 'index.html'), '<!doctype html><title>Orvane</title>');
    await writeFile(path.join(folder, 'app.js'), 'console.log(1);');
    service = await startForTest({ staticDir: folder, updatesDir: folder, testHooks: false });
  });
  after(async () => {
    await service.close();
    await rm(folder, { recursive: true, force: true });
  });

  it('serves the interface with the index.html fallback and never leaves its folder', async () => {
    const script = await fetch(`${service.url}/app.js`);
    assert.match(script.headers.get('content-type') ?? '', /javascript/);
    for (const route of ['/', '/chat/c-hana', '/..%2f..%2f..%2fetc%2fpasswd', '/%2e%2e/%2e%2e/etc/hostname']) {
      const res = await fetch(`${service.url}${route}`);
      assert.equal(res.status, 200, route);
      assert.match(await res.text(), /<title>Orvane<\/title>/, route);
    }
    assert.equal((await fetch(`${service.url}/api/nothing-here`)).status, 404);
    assert.equal((await fetch(`${service.url}/__dev/client-errors`)).status, 404);
  });

  it('serves the update manifest with {{base}} filled in, and its release files', async () => {
    assert.equal((await fetch(`${service.url}/updates/manifest.json`)).status, 204);
    await writeFile(path.join(folder, 'orvane.tar.gz'), 'release');
    await writeFile(
      path.join(folder, 'manifest.json'),
      JSON.stringify({
        version: '0.6.0',
        notes: '새 기능',
        pub_date: '2026-01-01T00:00:00Z',
        platforms: { 'linux-x86_64': { url: '{{base}}/updates/orvane.tar.gz', signature: 'c2ln' } },
      }),
    );
    const manifest = (await (await fetch(`${service.url}/updates/manifest.json`)).json()) as {
      platforms: Record<string, { url: string; signature: string }>;
    };
    const entry = manifest.platforms['linux-x86_64'];
    assert.equal(entry.url, `${service.url}/updates/orvane.tar.gz`);
    assert.equal(await (await fetch(entry.url)).text(), 'release');
    assert.equal((await fetch(`${service.url}/updates/..%2fetc%2fpasswd`)).status, 404);
  });
});
