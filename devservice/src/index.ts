import { stat } from 'node:fs/promises';
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo, Socket } from 'node:net';
import { ScriptedAgent } from './agent.ts';
import { ApprovalDesk } from './approvals.ts';
import { conversationRoom, Gate, userRoom } from './context.ts';
import { serveInterface, serveUpdates } from './files.ts';
import { handleHookRequest, type DevServiceHooks } from './hooks.ts';
import { buildRoutes } from './areas/index.ts';
import {
  applyCors,
  bearerToken,
  HttpError,
  isLoopbackAddress,
  MESSAGES,
  sendEmpty,
  sendError,
} from './http/httpUtil.ts';
import { RequestLog } from './http/requestLog.ts';
import { handleApi, type SignedIn } from './http/routes.ts';
import { createSocketServer, RealtimeHub, socketBroadcast } from './realtime.ts';
import { DEFAULT_DEMO_CREDENTIALS } from './seed.ts';
import { ServiceState, type ServiceContext } from './state.ts';

export type { DevServiceHooks } from './hooks.ts';
export type { ClientErrorRecord, InboundEvent, UploadRecord } from './records.ts';
export type { ConnectionInfo } from './realtime.ts';
export type { LoggedRequest } from './http/requestLog.ts';
export { APPROVAL_TRIGGER } from './agent.ts';
export { AGENT_SENDER_ID, DEFAULT_DEMO_CREDENTIALS } from './seed.ts';

export interface DevServiceOptions {
  /** 0 (the default) picks a free port. */
  port?: number;
  /** Loopback only; default "127.0.0.1". */
  host?: string;
  /** Folder of the built interface, served for browser mode. */
  staticDir?: string;
  /** Folder holding manifest.json and the release files, served under "/updates/". */
  updatesDir?: string;
  /** Serves the test controls under "/__dev/". */
  testHooks?: boolean;
  /** Pause between the scripted agent's steps; default 250 ms. */
  agentDelayMs?: number;
  /** How long an approval request stays open; default 10 minutes. */
  approvalTimeoutMs?: number;
  /** Pause of each step of the knowledge processing simulation; default 1500 ms. */
  knowledgeDelayMs?: number;
  /** Socket.IO path; default "/socket.io". */
  socketPath?: string;
  demoEmail?: string;
  demoPassword?: string;
}

export interface DevService {
  /** "http://127.0.0.1:PORT" */
  url: string;
  /** url + "/api/" */
  apiUrl: string;
  port: number;
  /** The seeded sign-in. */
  demo: { id: string; email: string; password: string };
  hooks: DevServiceHooks;
  close(): Promise<void>;
}

async function isDirectory(dir: string): Promise<boolean> {
  try {
    return (await stat(dir)).isDirectory();
  } catch {
    return false;
  }
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '::1']);

export async function startDevService(options: DevServiceOptions = {}): Promise<DevService> {
  const host = options.host ?? '127.0.0.1';
  if (!LOOPBACK_HOSTS.has(host)) throw new Error(`개발용 서비스는 이 컴퓨터 안에서만 열 수 있어요: ${host}`);
  for (const dir of [options.staticDir, options.updatesDir]) {
    if (dir !== undefined && !(await isDirectory(dir))) throw new Error(`폴더를 찾을 수 없어요: ${dir}`);
  }
  const credentials = {
    email: options.demoEmail ?? DEFAULT_DEMO_CREDENTIALS.email,
    password: options.demoPassword ?? DEFAULT_DEMO_CREDENTIALS.password,
  };

  // The request listener must exist before Socket.IO attaches, so that its path is taken first.
  const httpServer = createServer((req, res) => onRequest(req, res));
  // Upgraded WebSocket connections are no longer the HTTP server's; keep every socket to end them on close.
  const wires = new Set<Socket>();
  httpServer.on('connection', (wire: Socket) => {
    wires.add(wire);
    wire.once('close', () => wires.delete(wire));
  });
  const io = createSocketServer(httpServer, options.socketPath ?? '/socket.io');
  const ctx: ServiceContext = {
    state: new ServiceState(credentials),
    broadcast: socketBroadcast(io),
    timings: {
      agentDelayMs: options.agentDelayMs ?? 250,
      approvalTimeoutMs: options.approvalTimeoutMs ?? 10 * 60_000,
      knowledgeDelayMs: options.knowledgeDelayMs ?? 1500,
    },
    agentGate: new Gate(),
  };
  const approvals = new ApprovalDesk(ctx);
  const agent = new ScriptedAgent(ctx, approvals);
  const hub = new RealtimeHub(io, ctx, agent, approvals);
  const routes = buildRoutes({ ctx, approvals, agent });
  const signedIn: SignedIn = (token) => ctx.state.session.userForToken(token);
  const demoAccount = ctx.state.session.accounts[0];
  const demo = { id: demoAccount.id, email: credentials.email, password: credentials.password };
  let base = '';
  const requestLog = new RequestLog();

  const hooks: DevServiceHooks = {
    demoUser: demo,
    clientErrors: () => [...ctx.state.updates.clientErrors],
    clearClientErrors: () => void ctx.state.updates.clientErrors.splice(0),
    uploads: () => [...ctx.state.uploads.uploads],
    receivedEvents: (filter = {}) =>
      ctx.state.inboundEvents.filter(
        (e) => (!filter.event || e.event === filter.event) && (!filter.userId || e.userId === filter.userId),
      ),
    connections: () => hub.connections(),
    updateRequests: () => [...ctx.state.updates.updateRequests],
    requests: (filter) => requestLog.list(filter),
    clearRequests: () => requestLog.clear(),
    sendPcCommand: (userId, command, args = {}, { timeoutMs } = {}) =>
      hub.sendPcCommand(userId, command, args, timeoutMs),
    dropConnections: (userId, { mode } = {}) => hub.dropConnections(userId, mode),
    emitToUser: (userId, event, payload) => void io.to(userRoom(userId)).emit(event, payload),
    emitToRoom: (conversationId, event, payload) => void io.to(conversationRoom(conversationId)).emit(event, payload),
    holdAgent: () => ctx.agentGate.hold(),
    reset: () => {
      ctx.agentGate.release();
      agent.stopAll();
      approvals.cancelAll();
      ctx.state = new ServiceState(credentials);
      requestLog.clear();
    },
  };

  const route = async (req: IncomingMessage, res: ServerResponse): Promise<void> => {
    const url = new URL(req.url ?? '/', base);
    if (url.pathname === '/__dev' || url.pathname.startsWith('/__dev/')) {
      // Test controls: never for web pages (no CORS at all), only for local processes.
      if (!options.testHooks || !isLoopbackAddress(req.socket.remoteAddress)) {
        throw new HttpError(404, MESSAGES.notFound);
      }
      if (req.headers.origin !== undefined) throw new HttpError(403, MESSAGES.originRefused);
      await handleHookRequest(hooks, req, res, url);
      return;
    }
    if (!applyCors(req, res)) throw new HttpError(403, MESSAGES.originRefused);
    if (req.method === 'OPTIONS') {
      sendEmpty(res, 204);
      return;
    }
    if (url.pathname.startsWith('/api/')) {
      if (!(await handleApi(signedIn, routes, req, res, url))) throw new HttpError(404, MESSAGES.notFound);
      return;
    }
    if (options.updatesDir && url.pathname.startsWith('/updates/')) {
      ctx.state.updates.updateRequests.push(url.pathname);
      await serveUpdates(options.updatesDir, url.pathname.slice('/updates'.length), base, res);
      return;
    }
    if (options.staticDir && (req.method === 'GET' || req.method === 'HEAD')) {
      await serveInterface(options.staticDir, url.pathname, res);
      return;
    }
    throw new HttpError(404, MESSAGES.notFound);
  };

  const logRequest = (req: IncomingMessage, res: ServerResponse): void => {
    const url = new URL(req.url ?? '/', base || 'http://127.0.0.1');
    if (url.pathname === '/__dev' || url.pathname.startsWith('/__dev/')) return;
    // The user is looked up when the request arrives: a refresh retires its own token.
    const userId = signedIn(bearerToken(req))?.id ?? null;
    res.once('finish', () =>
      requestLog.add({
        at: new Date().toISOString(),
        method: req.method ?? 'GET',
        path: url.pathname,
        query: [...url.searchParams],
        status: res.statusCode,
        userId,
      }),
    );
  };

  const onRequest = (req: IncomingMessage, res: ServerResponse): void => {
    logRequest(req, res);
    route(req, res).catch((error: unknown) => {
      if (!(error instanceof HttpError)) console.error('[devservice] request failed:', error);
      if (res.headersSent) {
        res.destroy();
        return;
      }
      sendError(res, error instanceof HttpError ? error : new HttpError(500, MESSAGES.internal));
    });
  };

  await new Promise<void>((resolve, reject) => {
    httpServer.once('error', reject);
    httpServer.listen(options.port ?? 0, host, () => {
      httpServer.off('error', reject);
      resolve();
    });
  });
  const port = (httpServer.address() as AddressInfo).port;
  base = `http://${host.includes(':') ? `[${host}]` : host}:${port}`;

  let closing: Promise<void> | null = null;
  return {
    url: base,
    apiUrl: `${base}/api/`,
    port,
    demo,
    hooks,
    close() {
      closing ??= new Promise<void>((resolve) => {
        agent.stopAll();
        approvals.cancelAll();
        hub.close();
        void io.close(() => resolve());
        for (const wire of wires) wire.destroy();
      });
      return closing;
    },
  };
}
