import { vi } from 'vitest';

// Test helper: a fetch stand-in that answers by "METHOD /path" and records calls.
export interface RecordedCall {
  method: string;
  url: string;
  path: string;
  headers: Record<string, string>;
  body: unknown;
}

export type FakeAnswer = Response | Error | (() => Response | Error | Promise<Response | Error>);

export function json(body: unknown, status = 200): Response {
  return new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
}

export function installFakeFetch(routes: Record<string, FakeAnswer>) {
  const calls: RecordedCall[] = [];
  vi.stubGlobal('fetch', async (url: string, init: RequestInit = {}) => {
    const method = init.method ?? 'GET';
    const path = new URL(url).pathname;
    const body = typeof init.body === 'string' ? (JSON.parse(init.body) as unknown) : init.body;
    calls.push({ method, url, path, headers: (init.headers ?? {}) as Record<string, string>, body });
    const route = routes[`${method} ${path}`];
    if (!route) return new Response('{"message":"no route"}', { status: 404 });
    const result = typeof route === 'function' ? await route() : route;
    if (result instanceof Error) throw result;
    return result.clone();
  });
  return calls;
}
