import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../testing/fakeFetch';
import { RootErrorBoundary } from './RootErrorBoundary';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function Broken(): never {
  throw new TypeError('cannot read the room');
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
  document.body.innerHTML = '';
});

describe('RootErrorBoundary', () => {
  it('replaces the window with the failure and reports it', async () => {
    localStorage.setItem('apiUrl', 'https://svc.example/api');
    const calls = installFakeFetch({ 'POST /api/client-errors': json({}) });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = document.createElement('div');
    document.body.appendChild(host);
    await act(async () => {
      createRoot(host).render(
        <RootErrorBoundary>
          <Broken />
        </RootErrorBoundary>,
      );
    });
    const panel = host.querySelector('[role="alert"]')!;
    expect(panel.textContent).toContain('화면 렌더링 중 오류가 발생했어요 — 아래 내용을 캡처해 주세요');
    expect(panel.textContent).toContain('TypeError: cannot read the room');
    expect(panel.textContent).toMatch(/\[component stack\]\n\s*at Broken/);
    expect(logged).toHaveBeenCalledWith(
      '[RootErrorBoundary]',
      expect.any(TypeError),
      expect.stringContaining('Broken'),
    );
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0].body).toMatchObject({
      platform: 'desktop',
      message: 'TypeError: cannot read the room',
      componentStack: expect.stringContaining('Broken'),
      context: { source: 'RootErrorBoundary' },
    });
  });
});
