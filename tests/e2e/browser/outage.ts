// Test helper: a loopback TCP relay in front of the stand-in service that can
// be taken away and brought back on the same port, as a service that stops and
// starts again (or a network that drops) looks to the app: refused connections
// while it is away, its state intact when it returns.
import { createServer, connect, type Server, type Socket } from 'node:net';

export interface Outage {
  /** "http://127.0.0.1:PORT", the address the app is given. */
  url: string;
  /** Ends every open connection and refuses new ones. */
  stop(): Promise<void>;
  /** Accepts connections again, on the same port. */
  start(): Promise<void>;
  /**
   * Open connections go silent, as they do across a laptop's sleep: nothing
   * arrives, and what the app sends on them later is answered by a reset. New
   * connections work.
   */
  freeze(): void;
  close(): Promise<void>;
}

export async function startOutage(targetPort: number, options: { stopped?: boolean } = {}): Promise<Outage> {
  const open = new Set<Socket>();
  const pairs = new Set<[Socket, Socket]>();
  let server: Server | null = null;
  let port = 0;

  const listen = () =>
    new Promise<void>((resolve, reject) => {
      const next = createServer((client) => {
        const upstream = connect(targetPort, '127.0.0.1');
        for (const socket of [client, upstream]) {
          open.add(socket);
          socket.on('close', () => open.delete(socket));
          socket.on('error', () => {
            client.destroy();
            upstream.destroy();
          });
        }
        client.pipe(upstream).pipe(client);
        const pair: [Socket, Socket] = [client, upstream];
        pairs.add(pair);
        client.on('close', () => pairs.delete(pair));
      });
      next.once('error', reject);
      next.listen(port, '127.0.0.1', () => {
        port = (next.address() as { port: number }).port;
        server = next;
        resolve();
      });
    });

  const stop = async () => {
    const current = server;
    server = null;
    for (const socket of open) socket.destroy();
    if (current) await new Promise<void>((resolve) => current.close(() => resolve()));
  };

  await listen();
  if (options.stopped) await stop();
  return {
    url: `http://127.0.0.1:${port}`,
    stop,
    start: () => (server ? Promise.resolve() : listen()),
    freeze() {
      for (const [client, upstream] of pairs) {
        client.unpipe(upstream);
        upstream.unpipe(client);
        // The service's side goes quiet; whatever the app sends later meets a
        // connection the other end no longer knows, and is reset.
        upstream.pause();
        client.on('data', () => client.resetAndDestroy());
        client.resume();
      }
      pairs.clear();
    },
    close: stop,
  };
}
