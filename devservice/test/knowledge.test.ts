import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { DevService } from '../src/index.ts';
import { api, connectClient, login, startForTest, waitFor } from './helpers.ts';

describe('knowledge teaching loop', () => {
  let service: DevService;
  let token: string;
  const call = async (method: string, path: string, body?: unknown) => {
    const res = await api(service, path, token, {
      method,
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return { status: res.status, body: (text ? JSON.parse(text) : null) as Record<string, never> };
  };

  before(async () => {
    service = await startForTest({ knowledgeDelayMs: 20 });
    token = (await login(service)).accessToken;
  });
  after(() => service.close());

  it('posts a note, announces PROCESSING then READY, and serves the organised result with cards', async () => {
    const { socket, received } = await connectClient(service, token);
    try {
      const created = await call('POST', 'knowledge/sources', {
        kind: 'NOTE',
        text: '  견적서는 부가세 포함  ',
        fileIds: [],
      });
      assert.equal(created.status, 201);
      assert.equal(created.body.status, 'PENDING');
      assert.equal(created.body.title, '견적서는 부가세 포함');
      const id = created.body.id;
      await waitFor(
        received,
        (r) => r.event === 'knowledge:source' && r.payload.id === id && r.payload.status === 'PROCESSING',
      );
      const ready = await waitFor(received, (r) => r.event === 'knowledge:source' && r.payload.status === 'READY');
      assert.equal(ready.payload.cardCount, 2);
      const full = await call('GET', `knowledge/sources/${encodeURIComponent(id)}`);
      assert.equal(full.body.status, 'READY');
      assert.match(String((full.body.organized as { summary: string }).summary), /견적서는 부가세 포함/);
      assert.equal((full.body.cards as unknown[]).length, 2);

      // A correction goes back through processing and is kept with the source.
      await call('POST', `knowledge/sources/${id}/reprocess`, { correction: '금요일까지' });
      await waitFor(
        received,
        (r) =>
          r.event === 'knowledge:source' &&
          r.payload.status === 'READY' &&
          received.indexOf(r) > received.indexOf(ready),
      );
      const again = await call('GET', `knowledge/sources/${id}`);
      assert.deepEqual((again.body.input as { corrections: string[] }).corrections, ['금요일까지']);

      assert.equal((await call('DELETE', `knowledge/sources/${id}?withCards=true`)).status, 204);
      const cards = await call('GET', 'knowledge');
      assert.ok(
        !(cards.body as unknown as { sourceId: string }[]).some((c) => c.sourceId === id),
        '!(cards.body as unknown as { sourceId: string }[]).some((c) => c.sourceId === id)',
      );
    } finally {
      socket.close();
    }
  });

  it("keeps a team's knowledge to its members and refuses posting into a team the user is not in", async () => {
    const other = await call('POST', 'knowledge/sources', { kind: 'NOTE', text: 'x', teamId: 'team-nope' });
    assert.equal(other.status, 403);
    const bad = await call('POST', 'knowledge/sources', { kind: 'SECRET', text: 'x' });
    assert.equal(bad.status, 400);
  });

  it('creates, renames with descendants, and deletes folders leaving their cards without a folder', async () => {
    const parent = await call('POST', 'vault/folders', { name: '영업' });
    const child = await call('POST', 'vault/folders', { name: '견적', parentId: parent.body.id });
    assert.equal(child.body.path, '영업/견적');
    await call('PATCH', `vault/folders/${parent.body.id}`, { name: '세일즈' });
    const folders = (await call('GET', 'vault/folders')).body as unknown as { id: string; path: string }[];
    assert.equal(folders.find((f) => f.id === child.body.id)?.path, '세일즈/견적');
    const card = await call('POST', 'knowledge/capture', { content: '메모', folderId: child.body.id });
    await call('DELETE', `vault/folders/${parent.body.id}`);
    const after = await call('GET', `knowledge/cards/${card.body.id}`);
    assert.equal(after.body.folderId, null);
  });
});
