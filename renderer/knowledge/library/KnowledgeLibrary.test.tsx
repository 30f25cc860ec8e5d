import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, expect, it, vi } from 'vitest';
import type { PcBridge } from '../../core/bridge';
import { installFakeFetch, json } from '../../core/testing';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const host = vi.hoisted(() => {
  const listeners = new Set<() => void>();
  const bridge = {
    permissions: async () => ({ screen: true, platform: 'linux' }),
    workflowStatus: async () => ({ recording: true, seconds: 3, events: 1, shots: 1 }),
    stopWorkflow: async () => ({
      startedAt: 0,
      endedAt: 30_000,
      timeline: [{ at: 1, kind: 'click', action: '클릭', app: 'a', window: 'w', url: null, x: 0, y: 0, shotIndex: 0 }],
      shots: [{ name: '단계 1.jpg', mime: 'image/jpeg', base64: 'AAAA', width: 1, height: 1 }],
    }),
    onStopRequested: (listener: () => void) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    consumeStopRequest: () => false,
    stop: () => [...listeners].forEach((l) => l()),
  };
  return { bridge };
});

vi.mock('../../core/bridge', async (original) => ({
  ...(await original<typeof import('../../core/bridge')>()),
  pcBridge: host.bridge as unknown as PcBridge,
}));
vi.mock('../../core/realtime/useSocketEvent', () => ({ useSocketEvent: () => undefined }));

const { KnowledgeLibrary } = await import('./KnowledgeLibrary');
const { workflowSession } = await import('../teach');

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.unstubAllGlobals();
  localStorage.clear();
  document.body.innerHTML = '';
  workflowSession.done();
});

it('reopens a running recording in the scope it was started in, and posts it there after a rebuild', async () => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  const calls = installFakeFetch({
    'GET /api/teams': json([{ id: 'team-1', name: '스튜디오', role: 'MEMBER' }]),
    'GET /api/knowledge/sources': json([]),
    'GET /api/knowledge/categories': json({}),
    'POST /api/upload/image': json({
      id: 'up-1',
      url: '',
      originalName: '단계 1.jpg',
      mimetype: 'image/jpeg',
      size: 3,
    }),
    'POST /api/knowledge/sources': json({ id: 'ks-new', kind: 'WORKFLOW', title: '기록', status: 'PENDING' }),
  });
  // Started in the team's knowledge; the page was rebuilt since, on personal knowledge.
  workflowSession.started('team-1');
  const container = document.createElement('div');
  document.body.appendChild(container);
  root = createRoot(container);
  await act(async () => root!.render(<KnowledgeLibrary onGoChat={() => undefined} />));
  await vi.waitFor(() => expect(document.body.textContent).toContain('기록하고 있어요'));

  await act(async () => host.bridge.stop());
  await vi.waitFor(() => expect(document.body.textContent).toContain('움직임 1번, 화면 1장'));
  const send = [...document.querySelectorAll('button')].find((b) => b.textContent === '바네에게 알려주기')!;
  await act(async () => send.click());
  await vi.waitFor(() => expect(document.body.textContent).toContain('바네가 정리하고 있어요. 끝나면 알려 드릴게요.'));
  const posted = calls.find((c) => c.method === 'POST' && c.path === '/api/knowledge/sources');
  expect(posted?.body).toMatchObject({ kind: 'WORKFLOW', teamId: 'team-1', fileIds: ['up-1'] });
  expect(
    calls
      .filter((c) => c.path === '/api/knowledge/sources' && c.method === 'GET')
      .every((c) => !c.url.includes('teamId')),
  ).toBe(true);
});
