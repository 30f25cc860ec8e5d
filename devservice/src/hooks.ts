import type { IncomingMessage, ServerResponse } from 'node:http';
import { HttpError, MESSAGES, readJsonRecord, sendEmpty, sendJson } from './http/httpUtil.ts';
import type { LoggedRequest } from './http/requestLog.ts';
import { isRecord, requireText, text } from './http/validators.ts';
import type { ClientErrorRecord, InboundEvent, UploadRecord } from './records.ts';
import type { ConnectionInfo } from './realtime.ts';

/** Test-only controls; the same operations are served over HTTP under "/__dev/" with the test option. */
export interface DevServiceHooks {
  /** Id, e-mail and password of the seeded demo account. */
  readonly demoUser: { id: string; email: string; password: string };
  /** Error reports received on POST /api/client-errors, oldest first. */
  clientErrors(): ClientErrorRecord[];
  clearClientErrors(): void;
  /** Files uploaded by clients, oldest first, with their bytes. */
  uploads(): UploadRecord[];
  /** Events received from clients (AI keys masked), oldest first; optionally one event name and/or user. */
  receivedEvents(filter?: { event?: string; userId?: string }): InboundEvent[];
  /** Live Socket.IO connections with their user, joined rooms and "pc:hello" payload. */
  connections(): ConnectionInfo[];
  /**
   * Sends "pc:command" {requestId, command, args} to the user's newest client
   * that sent "pc:hello" (else its newest client) and resolves with the
   * "pc:result" payload; rejects when the user has no client, the client
   * disconnects, or timeoutMs (15 s) passes.
   */
  sendPcCommand(
    userId: string,
    command: string,
    args?: Record<string, unknown>,
    options?: { timeoutMs?: number },
  ): Promise<Record<string, unknown>>;
  /** "transport" (default) cuts the connections so clients reconnect; "server" disconnects them for good. */
  dropConnections(userId: string, options?: { mode?: 'transport' | 'server' }): number;
  emitToUser(userId: string, event: string, payload?: unknown): void;
  emitToRoom(conversationId: string, event: string, payload?: unknown): void;
  /**
   * Every HTTP request answered (the test controls under "/__dev/" excepted),
   * oldest first; optionally only one method, one exact path and/or one user.
   */
  requests(filter?: { method?: string; path?: string; userId?: string }): LoggedRequest[];
  clearRequests(): void;
  /** Paths asked for under "/updates/" (manifest and release files), oldest first. */
  updateRequests(): string[];
  /** Holds the scripted agent inside its next tool step until the returned function is called (or reset). */
  holdAgent(): () => void;
  /** Back to the seed: tokens, messages, approvals and reports are forgotten. */
  reset(): void;
}

/**
 * The hooks over HTTP, for tests that run the app as another process.
 * POST bodies must be JSON: that forces a CORS preflight, which these paths
 * never grant, so no web page can drive them.
 */
export async function handleHookRequest(
  hooks: DevServiceHooks,
  req: IncomingMessage,
  res: ServerResponse,
  url: URL,
): Promise<void> {
  const route = `${req.method} ${url.pathname.slice('/__dev'.length)}`;
  if (req.method === 'POST' && !(req.headers['content-type'] ?? '').startsWith('application/json')) {
    throw new HttpError(415, 'JSON으로 보내 주세요.');
  }
  const body = req.method === 'POST' ? await readJsonRecord(req) : {};
  const userId = text(body.userId) ?? url.searchParams.get('userId') ?? hooks.demoUser.id;

  switch (route) {
    case 'GET /client-errors':
      sendJson(res, 200, { errors: hooks.clientErrors() });
      return;
    case 'DELETE /client-errors':
      hooks.clearClientErrors();
      sendEmpty(res);
      return;
    case 'GET /events': {
      const event = url.searchParams.get('event') ?? undefined;
      const onlyUser = url.searchParams.get('userId') ?? undefined;
      sendJson(res, 200, { events: hooks.receivedEvents({ event, userId: onlyUser }) });
      return;
    }
    case 'GET /uploads':
      sendJson(res, 200, {
        uploads: hooks.uploads().map(({ bytes, ...upload }) => ({ ...upload, base64: bytes.toString('base64') })),
      });
      return;
    case 'GET /requests': {
      const filter = {
        method: url.searchParams.get('method') ?? undefined,
        path: url.searchParams.get('path') ?? undefined,
        userId: url.searchParams.get('userId') ?? undefined,
      };
      sendJson(res, 200, { requests: hooks.requests(filter) });
      return;
    }
    case 'DELETE /requests':
      hooks.clearRequests();
      sendEmpty(res);
      return;
    case 'GET /connections':
      sendJson(res, 200, { connections: hooks.connections() });
      return;
    case 'POST /pc-command': {
      const command = requireText(body, 'command');
      const args = isRecord(body.args) ? body.args : {};
      const timeoutMs = typeof body.timeoutMs === 'number' ? body.timeoutMs : undefined;
      try {
        sendJson(res, 200, { result: await hooks.sendPcCommand(userId, command, args, { timeoutMs }) });
      } catch (error) {
        throw new HttpError(504, error instanceof Error ? error.message : String(error));
      }
      return;
    }
    case 'POST /drop': {
      const mode = body.mode === 'server' ? 'server' : 'transport';
      sendJson(res, 200, { dropped: hooks.dropConnections(userId, { mode }) });
      return;
    }
    case 'POST /emit': {
      const event = requireText(body, 'event');
      const conversationId = text(body.conversationId);
      if (conversationId) hooks.emitToRoom(conversationId, event, body.payload);
      else hooks.emitToUser(userId, event, body.payload);
      sendEmpty(res);
      return;
    }
    case 'POST /reset':
      hooks.reset();
      sendEmpty(res);
      return;
    default:
      throw new HttpError(404, MESSAGES.notFound);
  }
}
