import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../../core/testing';
import { SourcePanel } from './SourcePanel';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.unstubAllGlobals();
  localStorage.clear();
  document.body.innerHTML = '';
});

const source = (title: string, status = 'PROCESSING') => ({ id: 's1', kind: 'NOTE', title, status, createdAt: 'bad' });

it('shows the newest read, never a slower earlier one, and a Korean line when a read fails', async () => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  let reads = 0;
  const slow = () => new Promise<Response>((resolve) => setTimeout(() => resolve(json(source('예전 것'))), 60));
  installFakeFetch({
    'GET /api/knowledge/sources/s1': () => {
      reads += 1;
      if (reads === 1) return slow();
      if (reads === 2) return json(source('새 것', 'READY'));
      return new TypeError('Failed to fetch');
    },
  });
  const container = document.createElement('div');
  document.body.appendChild(container);
  root = createRoot(container);
  const render = (version: number) =>
    act(async () =>
      root!.render(
        <SourcePanel sourceId="s1" version={version} onChanged={() => {}} onClose={() => {}} onGoChat={() => {}} />,
      ),
    );
  await render(0);
  await render(1);
  await vi.waitFor(() => expect(container.textContent).toContain('새 것'));
  await new Promise((r) => setTimeout(r, 100));
  expect(container.textContent).toContain('새 것');
  expect(container.textContent).not.toContain('예전 것');
  // An unreadable time shows nothing rather than breaking the header.
  expect(container.textContent).toContain('말로 설명하기');

  await render(2);
  await vi.waitFor(() => expect(container.textContent).toContain('불러오지 못했어요.'));
  expect(container.textContent).toContain('새 것');
  expect(container.textContent).not.toContain('Failed to fetch');
});
