import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { useVaneStore } from '../../core/stores/useVaneStore';
import { installFakeFetch, json } from '../../core/testing/fakeFetch';
import { deferred } from '../../core/testing/testServer';
import { VaneTab } from './VaneTab';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

beforeEach(() => {
  localStorage.setItem('apiUrl', 'http://127.0.0.1:9/api');
  localStorage.setItem('authToken', 't');
  useVaneStore.setState({ vanes: [] });
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  localStorage.clear();
  vi.unstubAllGlobals();
});

const row = (id: string) => host.querySelector(`[data-vane="${id}"]`)!;
const buttonIn = (el: Element, text: string) =>
  [...el.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement | undefined;

it('keeps a start in progress disabled while another agent starts', async () => {
  const startA = deferred<Response>();
  const calls = installFakeFetch({
    'GET /api/vanes': json([
      { id: 'a', name: '하나' },
      { id: 'b', name: '둘' },
      { id: 't', name: '팀', teamId: 'team-1', teamName: '스튜디오' },
    ]),
    'GET /api/user/account-info': json({ plan: 'BYOK' }),
    'GET /api/runtime-profiles': json([{ id: 'c1', name: '클라우드', runtime: 'container', containerTier: 'nano' }]),
    'GET /api/vanes/a/container-status': json({ status: 'connected', vaneStatus: 'IDLE' }),
    'GET /api/vanes/b/container-status': json({}),
    'GET /api/vanes/t/container-status': json({}),
    'POST /api/vanes/a/start': () => startA.promise,
    'POST /api/vanes/b/start': json({ ok: true }),
  });
  await act(async () => root.render(<VaneTab onOpenTab={() => {}} />));
  await act(async () => {});
  // Connected without an active agent is the PC: the cloud can still be started.
  expect(row('a').textContent).toContain('내 PC에서 실행 중');
  expect(row('t').textContent).toContain('팀 관리자만 켜고 끌 수 있어요');
  expect(row('t').querySelector('[aria-label="이 바네 삭제"]')).toBeNull();

  await act(async () => buttonIn(row('a'), '클라우드 켜기')!.click());
  expect(buttonIn(row('a'), '시작 중…')!.disabled).toBe(true);
  await act(async () => buttonIn(row('b'), '클라우드 켜기')!.click());
  await act(async () => {});
  // B finished; A is still running its start and may not be clicked again.
  expect(buttonIn(row('a'), '시작 중…')!.disabled).toBe(true);
  await act(async () => buttonIn(row('a'), '시작 중…')!.click());
  expect(calls.filter((c) => c.method === 'POST' && c.path === '/api/vanes/a/start')).toHaveLength(1);
  expect(calls.find((c) => c.path === '/api/vanes/b/start')?.body).toEqual({ containerTier: 'nano' });
  startA.resolve(json({ ok: true }));
  await act(async () => {});
  expect(buttonIn(row('a'), '클라우드 켜기')!.disabled).toBe(false);
});
