import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../../core/testing';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const socket = vi.hoisted(() => ({
  handler: null as ((payload: unknown) => void) | null,
  reconnected: null as (() => void) | null,
}));
vi.mock('../../core/realtime/useSocketEvent', () => ({
  useSocketEvent: (_event: string, handler: (payload: unknown) => void) => {
    socket.handler = handler;
  },
}));
vi.mock('../../core/realtime/useReconnected', () => ({
  useReconnected: (handler: () => void) => {
    socket.reconnected = handler;
  },
}));

const { KnowledgeLibrary } = await import('./KnowledgeLibrary');

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.unstubAllGlobals();
  localStorage.clear();
  document.body.innerHTML = '';
});

const listed = (i: number) => ({
  id: `s-${i}`,
  kind: 'NOTE',
  title: `자료 ${i}`,
  status: 'READY',
  category: '업무 규칙',
  cardCount: 2,
  createdAt: new Date().toISOString(),
});

it('shows live progress on the changed row only, keeps the order, and toasts the end', async () => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  let sourcesDown = false;
  const calls = installFakeFetch({
    'GET /api/teams': json([]),
    'GET /api/knowledge/sources': () =>
      sourcesDown ? new Response('{}', { status: 503 }) : json(Array.from({ length: 80 }, (_, i) => listed(i))),
    'GET /api/knowledge/categories': json({}),
  });
  const container = document.createElement('div');
  document.body.appendChild(container);
  root = createRoot(container);
  await act(async () => root!.render(<KnowledgeLibrary onGoChat={() => undefined} />));
  await vi.waitFor(() => expect(container.textContent).toContain('모두 보기 (80)'));
  const rows = () => [...container.querySelectorAll('button')].filter((b) => b.textContent!.startsWith('자료 '));
  const show = [...container.querySelectorAll('button')].find((b) => b.textContent === '모두 보기 (80)')!;
  await act(async () => show.click());
  expect(rows()[0].textContent).toContain('기억한 것 2개');

  await act(async () => socket.handler!({ id: 's-1', status: 'PROCESSING', title: '자료 1' }));
  expect(
    rows()
      .map((r) => r.textContent!.includes('바네가 정리하는 중'))
      .slice(0, 3),
  ).toEqual([false, true, false]);
  expect(rows()[1].textContent).not.toContain('기억한 것');
  expect(
    rows()
      .slice(0, 3)
      .map((r) => r.textContent!.split(' ').slice(0, 2).join(' ')),
  ).toEqual(['자료 0', '자료 1', '자료 2']);

  // Without a title the toast takes the one in the list.
  await act(async () => socket.handler!({ id: 's-2', status: 'FAILED' }));
  await vi.waitFor(() => expect(container.textContent).toContain('"자료 2" 정리하지 못했어요'));

  const loads = calls.filter((c) => c.path === '/api/knowledge/sources').length;
  await act(async () => socket.handler!({ id: 's-1', status: 'READY', cardCount: 3 }));
  await vi.waitFor(() => expect(container.textContent).toContain('"자료 1" 정리가 끝났어요. 기억한 것 3개'));
  // The finished source reloads the list: the answer's state replaces the live one.
  await vi.waitFor(() => expect(calls.filter((c) => c.path === '/api/knowledge/sources').length).toBe(loads + 1));
  await vi.waitFor(() => expect(rows()[1].textContent).toContain('기억한 것 2개'));

  // Events missed while the connection was away: the list is read again when it returns,
  // and a failed read keeps what is on screen.
  const before = calls.filter((c) => c.path === '/api/knowledge/sources').length;
  const shown = rows().map((r) => r.textContent);
  sourcesDown = true;
  await act(async () => socket.reconnected!());
  await vi.waitFor(() => expect(calls.filter((c) => c.path === '/api/knowledge/sources').length).toBe(before + 1));
  await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
  expect(rows().map((r) => r.textContent)).toEqual(shown);
  expect(container.textContent).not.toContain('아직 알려준 것이 없어요');
});
