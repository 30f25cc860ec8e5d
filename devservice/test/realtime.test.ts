import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import type { DevService } from '../src/index.ts';
import { api, connectClient, emitWithAck, login, startForTest, until, waitFor, type Recorded } from './helpers.ts';

const isFinalAnswer = (r: Recorded) => r.event === 'update_message' && r.payload.isProgress === false;
const workingOff = (r: Recorded) => r.event === 'room:working' && r.payload.working === false;

describe('real-time channel', () => {
  let service: DevService;
  let token: string;
  const sockets: { close(): void }[] = [];
  const client = async (t: string | null = token) => {
    const c = await connectClient(service, t);
    sockets.push(c.socket);
    return c;
  };

  before(async () => {
    service = await startForTest();
    token = (await login(service)).accessToken;
  });
  after(async () => {
    for (const s of sockets) s.close();
    await service.close();
  });

  it('runs the scripted agent in an agent room in order', async () => {
    const { socket, received } = await client();
    assert.deepEqual(await emitWithAck(socket, 'join_conversation', { conversationId: 'c-hana' }), { ok: true });
    const sent = await emitWithAck(socket, 'send_message', {
      conversationId: 'c-hana',
      content: '인사말 고쳐 줘',
      type: 'text',
      vaneConfig: { apiKey: 'sk-secret', aiProvider: 'anthropic', model: 'm' },
    });
    assert.equal(sent.ok, true);
    await waitFor(received, workingOff);

    const echo = received.findIndex((r) => r.event === 'new_message' && r.payload.id === sent.id);
    const start = received.findIndex((r) => r.event === 'room:working' && r.payload.working === true);
    const answer = received.findIndex((r) => r.event === 'new_message' && r.payload.senderId === 'ai-vane');
    const final = received.findIndex(isFinalAnswer);
    const end = received.findIndex(workingOff);
    assert.ok(echo >= 0 && echo < answer && start < answer && answer < final && final < end, 'order');
    const answerId = received[answer].payload.id;
    assert.equal(received[answer].payload.isProgress, true);

    const steps = received.filter((r) => r.event === 'activity:event').map((r) => r.payload);
    assert.ok(
      steps.every((s) => s.messageId === answerId && s.conversationId === 'c-hana'),
      "steps.every((s) => s.messageId === answerId && s.conversationId === 'c-hana')",
    );
    assert.deepEqual(
      steps.map((s) => s.seq),
      steps.map((_, i) => i + 1),
    );
    const startOf = (tool: string) =>
      steps.find((s) => s.tool === tool && s.phase === 'start')?.detail as Record<string, unknown> | undefined;
    assert.ok(Array.isArray((steps[0].detail as { knowledge?: unknown[] }).knowledge), 'knowledge note first');
    assert.ok(startOf('Read')?.relPath, "startOf('Read')?.relPath");
    assert.ok(
      startOf('Edit')?.oldText && startOf('Edit')?.newText,
      "startOf('Edit')?.oldText && startOf('Edit')?.newText",
    );
    assert.equal(startOf('Bash')?.command, 'npm test');
    assert.ok(
      steps.some((s) => s.tool === 'Bash' && s.phase === 'end' && (s.detail as { output?: string }).output),
      "steps.some((s) => s.tool === 'Bash' && s.phase === 'end' && (s.detail as { output?: string }).out...",
    );
    assert.equal((startOf('TodoWrite')?.todos as unknown[]).length, 3);

    const updates = received.filter((r) => r.event === 'update_message').map((r) => String(r.payload.content));
    assert.ok(updates.length >= 3, 'updates.length >= 3');
    updates.slice(1).forEach((text, i) => assert.ok(text.startsWith(updates[i]), 'each update extends the last'));

    const history = (await (await api(service, 'conversations/c-hana/messages', token)).json()) as {
      id: string;
      isProgress: boolean;
      content: string;
    }[];
    const stored = history.find((m) => m.id === answerId);
    assert.equal(stored?.isProgress, false);
    assert.equal(stored?.content, updates.at(-1));
    const activities = (await (
      await api(service, `conversations/c-hana/activities?messageIds=${String(answerId)}`, token)
    ).json()) as unknown[];
    assert.equal(activities.length, steps.length);

    const kept = service.hooks.receivedEvents({ event: 'send_message' }).at(-1)?.payload as {
      vaneConfig: { apiKey: string };
    };
    assert.equal(kept.vaneConfig.apiKey, '***');
  });

  for (const channel of ['socket', 'http'] as const) {
    it(`raises an approval and closes it when answered over ${channel}`, async () => {
      const { socket, received } = await client();
      await emitWithAck(socket, 'join_conversation', { conversationId: 'c-dal' });
      await emitWithAck(socket, 'send_message', {
        conversationId: 'c-dal',
        content: '주간 보고 메일 보내도 돼, 승인할게',
      });
      const request = (await waitFor(received, (r) => r.event === 'approval:request')).payload;
      assert.equal(request.conversationId, 'c-dal');
      assert.equal(request.vaneId, 'v-dal');
      assert.ok(
        request.action && request.binding && request.argsHash && request.createdAt,
        'request.action && request.binding && request.argsHash && request.createdAt',
      );
      const requestId = String(request.requestId);

      const pending = (await (await api(service, 'approvals/pending?conversationId=c-dal', token)).json()) as {
        requestId: string;
      }[];
      assert.deepEqual(
        pending.map((p) => p.requestId),
        [requestId],
      );

      if (channel === 'socket') {
        const ack = await emitWithAck(socket, 'approval:respond', { requestId, vaneId: 'v-dal', approved: true });
        assert.deepEqual(ack, { ok: true, status: 'approved', message: '승인했어요' });
      } else {
        const res = await api(service, `approvals/${requestId}/respond`, token, {
          method: 'POST',
          body: JSON.stringify({ approved: true, remember: true, rememberScope: 'exact' }),
        });
        assert.deepEqual(await res.json(), { ok: true, status: 'approved', message: '승인했어요' });
      }
      const closed = await waitFor(received, (r) => r.event === 'approval:closed');
      assert.equal(closed.payload.requestId, requestId);
      await waitFor(received, workingOff);
      assert.match(String(received.filter(isFinalAnswer).at(-1)?.payload.content), /메일을 보냈어요/);

      const again = await api(service, `approvals/${requestId}/respond`, token, {
        method: 'POST',
        body: JSON.stringify({ approved: false }),
      });
      assert.equal(again.status, 409);
      assert.equal(((await again.json()) as { status: string }).status, 'decided');
      await emitWithAck(socket, 'approval:respond', { requestId, approved: false });
      const failed = await waitFor(received, (r) => r.event === 'approval:failed');
      assert.equal(failed.payload.status, 'decided');
      assert.deepEqual(await (await api(service, 'approvals/pending', token)).json(), []);
    });
  }

  it('answers a bad token or a foreign user id with auth_mismatch and keeps rooms closed', async () => {
    const stranger = await client('not-a-token');
    await waitFor(stranger.received, (r) => r.event === 'auth_mismatch');
    assert.equal((await emitWithAck(stranger.socket, 'join_conversation', { conversationId: 'c-hana' })).ok, false);
    assert.equal(
      (await emitWithAck(stranger.socket, 'send_message', { conversationId: 'c-team', content: 'x' })).ok,
      false,
    );

    const { socket, received } = await client();
    assert.equal((await emitWithAck(socket, 'authenticate', { userId: 'u-demo' })).ok, true);
    assert.equal((await emitWithAck(socket, 'authenticate', { userId: 'u-minji' })).ok, false);
    await waitFor(received, (r) => r.event === 'auth_mismatch' && r.payload.reason === 'user_mismatch');
  });

  it('relays messages and typing to the other members of a people room', async () => {
    const minjiToken = (await login(service, 'minji@orvane.dev')).accessToken;
    const me = await client();
    const minji = await client(minjiToken);
    for (const c of [me, minji]) await emitWithAck(c.socket, 'join_conversation', { conversationId: 'c-minji' });
    me.socket.emit('typing', { conversationId: 'c-minji', isTyping: true });
    const typing = await waitFor(minji.received, (r) => r.event === 'user_typing');
    assert.deepEqual(typing.payload, { conversationId: 'c-minji', userId: 'u-demo', isTyping: true });
    assert.equal(
      me.received.some((r) => r.event === 'user_typing'),
      false,
    );

    await emitWithAck(me.socket, 'send_message', { conversationId: 'c-minji', content: '안녕하세요' });
    const message = await waitFor(minji.received, (r) => r.event === 'new_message');
    assert.equal(message.payload.senderId, 'u-demo');
    assert.equal(
      minji.received.some((r) => r.event === 'room:working'),
      false,
      'no agent in people rooms',
    );
  });

  it('round-trips a PC command through the HTTP hook and answers only from the asked client', async () => {
    const pc = await client();
    pc.socket.emit('pc:hello', { platform: 'windows', capabilities: ['list_windows'], appVersion: '0.5.44' });
    pc.socket.on('pc:command', (command: { requestId: string; command: string; args: unknown }) => {
      pc.socket.emit('pc:result', {
        requestId: command.requestId,
        ok: true,
        echo: command.command,
        args: command.args,
      });
    });
    // A second, newer client without "pc:hello" must not be chosen.
    const browser = await client();
    browser.socket.on('pc:command', () => assert.fail('the browser client got the command'));
    await until(() => service.hooks.connections().some((c) => c.pcHello !== null));

    const res = await fetch(`${service.url}/__dev/pc-command`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ userId: 'u-demo', command: 'list_windows', args: { limit: 40 } }),
    });
    assert.equal(res.status, 200);
    const { result } = (await res.json()) as { result: Record<string, unknown> };
    assert.equal(result.ok, true);
    assert.equal(result.echo, 'list_windows');
    assert.deepEqual(result.args, { limit: 40 });

    await assert.rejects(service.hooks.sendPcCommand('u-junho', 'list_windows'), /연결된 PC가 없어요/);
  });

  it('drops a connection so that the client reconnects, and pushes any event to a user', async () => {
    const { socket, received } = await client();
    const reasons: string[] = [];
    socket.on('disconnect', (reason) => reasons.push(reason));
    const reconnected = new Promise<void>((resolve) =>
      socket.once('disconnect', () => socket.once('connect', () => resolve())),
    );
    assert.ok(service.hooks.dropConnections('u-demo') >= 1, "service.hooks.dropConnections('u-demo') >= 1");
    await reconnected;
    assert.equal(reasons[0], 'transport close');

    await fetch(`${service.url}/__dev/emit`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ event: 'knowledge:source', payload: { id: 'ks-1', status: 'READY' } }),
    });
    const pushed = await waitFor(received, (r) => r.event === 'knowledge:source');
    assert.deepEqual(pushed.payload, { id: 'ks-1', status: 'READY' });
  });
});
