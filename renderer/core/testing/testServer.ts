// Test helper: a real HTTP + Socket.IO server on loopback whose answers a test
// controls, so that requests can be held open while events arrive.
import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket } from 'socket.io';
import { resetConnectionForTests } from '../realtime/connection';

export interface Answer {
  status?: number;
  body?: unknown;
  /** Destroys the connection instead of answering. */
  drop?: boolean;
}

export type Handler = (request: {
  method: string;
  path: string;
  query: URLSearchParams;
  body: unknown;
}) => Answer | Promise<Answer>;

export interface ReceivedEvent {
  socketId: string;
  token: unknown;
  event: string;
  payload: unknown;
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

export interface TestServer {
  url: string;
  io: Server;
  requests: { method: string; path: string; body: unknown }[];
  events: ReceivedEvent[];
  route(method: string, path: string, handler: Handler | Answer): void;
  sockets(): Socket[];
  tokens(): unknown[];
  /** Socket.IO connect packets received, one count per Engine.IO session, in order of the sessions. */
  connectPackets(): number[];
  /** Resolves once this many connections have been made in all (a reconnect counts anew). */
  connectionCount(count: number): Promise<void>;
  count(method: string, path: string): number;
  received(event: string): ReceivedEvent[];
  close(): Promise<void>;
}

async function readBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  for await (const chunk of req) chunks.push(chunk as Buffer);
  const text = Buffer.concat(chunks).toString('utf8');
  return text ? (JSON.parse(text) as unknown) : undefined;
}

export async function startTestServer(): Promise<TestServer> {
  const routes = new Map<string, Handler>([['GET /api/conversations', () => ({ body: [] })]]);
  const requests: TestServer['requests'] = [];
  const events: ReceivedEvent[] = [];
  const tokens: unknown[] = [];
  const countWaiters = new Set<{ count: number; resolve(): void }>();

  const http = createServer((req: IncomingMessage, res: ServerResponse) => {
    const url = new URL(req.url ?? '/', 'http://127.0.0.1');
    if (url.pathname.startsWith('/socket.io')) return;
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type');
    if (req.method === 'OPTIONS') {
      res.writeHead(204).end();
      return;
    }
    void (async () => {
      const body = await readBody(req);
      const method = req.method ?? 'GET';
      requests.push({ method, path: url.pathname, body });
      const handler = routes.get(`${method} ${url.pathname}`);
      const answer = handler
        ? await handler({ method, path: url.pathname, query: url.searchParams, body })
        : { status: 404, body: { message: 'no route' } };
      if (answer.drop) {
        req.socket.destroy();
        return;
      }
      const text = answer.body === undefined ? '' : JSON.stringify(answer.body);
      res.writeHead(answer.status ?? 200, { 'Content-Type': 'application/json' }).end(text);
    })();
  });
  const io = new Server(http, { cors: { origin: true } });
  const connectPackets = new Map<string, number>();
  io.engine.on(
    'connection',
    (session: {
      id: string;
      on(event: 'packet', listener: (packet: { type: string; data?: unknown }) => void): void;
    }) => {
      connectPackets.set(session.id, 0);
      session.on('packet', (packet) => {
        // A Socket.IO connect packet of any namespace: "0" then "/nsp," or the auth.
        if (packet.type === 'message' && typeof packet.data === 'string' && packet.data.startsWith('0')) {
          connectPackets.set(session.id, (connectPackets.get(session.id) ?? 0) + 1);
        }
      });
    },
  );
  io.on('connection', (socket) => {
    const token = (socket.handshake.auth as { token?: unknown }).token;
    tokens.push(token);
    for (const waiter of countWaiters) {
      if (tokens.length < waiter.count) continue;
      countWaiters.delete(waiter);
      waiter.resolve();
    }
    socket.onAny((event: string, payload: unknown) => events.push({ socketId: socket.id, token, event, payload }));
  });
  await new Promise<void>((resolve) => http.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${(http.address() as AddressInfo).port}`;

  return {
    url,
    io,
    requests,
    events,
    route(method, path, handler) {
      routes.set(`${method} ${path}`, typeof handler === 'function' ? handler : () => handler);
    },
    sockets: () => [...io.sockets.sockets.values()],
    tokens: () => [...tokens],
    connectPackets: () => [...connectPackets.values()],
    connectionCount: (count) =>
      tokens.length >= count ? Promise.resolve() : new Promise((resolve) => countWaiters.add({ count, resolve })),
    count: (method, path) => requests.filter((r) => r.method === method && r.path === path).length,
    received: (event) => events.filter((e) => e.event === event),
    close: () =>
      new Promise<void>((resolve) => {
        io.close(() => resolve());
        http.closeAllConnections();
      }),
  };
}

/** A test server with the interface pointed at it as a signed-in user ("token-a"). */
export async function startSignedIn(): Promise<TestServer> {
  const server = await startTestServer();
  localStorage.setItem('apiUrl', `${server.url}/api`);
  localStorage.setItem('authToken', 'token-a');
  return server;
}

/** Ends what startSignedIn began: the shared connection, the server and the stored session. */
export async function stopSignedIn(server: TestServer): Promise<void> {
  resetConnectionForTests();
  await server.close();
  localStorage.clear();
}
