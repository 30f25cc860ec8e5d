import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, it, vi } from 'vitest';
import { SettingsScreen } from './SettingsScreen';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
  vi.unstubAllGlobals();
});

async function render(initialTab: string) {
  // No service in this test: every request fails, which the tabs must survive.
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new TypeError('Failed to fetch'))),
  );
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  await act(async () => root.render(<SettingsScreen initialTab={initialTab} onBack={() => {}} />));
  return { host, root };
}

it.each([
  ['app', '앱 정보'],
  ['no-such-tab', '바네'],
  ['', '바네'],
])('opens tab %j as %s, grouped under the five headings', async (tab, label) => {
  const { host, root } = await render(tab);
  expect(host.querySelector('[aria-current="page"]')?.textContent).toBe(label);
  const headings = [...host.querySelectorAll('nav div')].map((d) => d.textContent);
  for (const group of ['바네', '팀', '계정', '결제', '앱', '화면']) expect(headings).toContain(group);
  expect(host.textContent).not.toContain('Failed to fetch');
  await act(async () => root.unmount());
});

it('switches tabs in place and keeps the back action', async () => {
  const onBack = vi.fn();
  vi.stubGlobal(
    'fetch',
    vi.fn(() => Promise.reject(new TypeError('Failed to fetch'))),
  );
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  await act(async () => root.render(<SettingsScreen initialTab="vane" onBack={onBack} />));
  const appTab = [...host.querySelectorAll('button')].find((b) => b.textContent === '앱 정보');
  await act(async () => appTab?.click());
  expect(host.textContent).toContain('Orvane Desktop 0.5.44');
  expect(host.querySelector('[data-host-version]')?.textContent).toBe('실행 중인 데스크톱 앱브라우저에서 실행 중');
  await act(async () => host.querySelector('button')?.click());
  expect(onBack).toHaveBeenCalledTimes(1);
  await act(async () => root.unmount());
});

it('keeps the desktop-notification switch per user, and offers it only in the desktop app', async () => {
  const { useAuthStore } = await import('../core/session/useAuthStore');
  useAuthStore.setState({ user: { id: 'u1' }, token: 't', isAuthenticated: true });
  const browser = await render('app');
  const inBrowser = browser.host.querySelector<HTMLButtonElement>('[data-notifications-switch]');
  expect([inBrowser?.disabled, inBrowser?.getAttribute('aria-checked')]).toEqual([true, 'false']);
  await act(async () => browser.root.unmount());

  window.__ORVANE__ = {} as NonNullable<typeof window.__ORVANE__>;
  try {
    const { host, root } = await render('app');
    const toggle = host.querySelector<HTMLButtonElement>('[data-notifications-switch]')!;
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    await act(async () => toggle.click());
    expect([toggle.getAttribute('aria-checked'), localStorage.getItem('notifications-off:u1')]).toEqual(['false', '1']);
    await act(async () => root.unmount());
    useAuthStore.setState({ user: { id: 'u2' } });
    const other = await render('app');
    expect(other.host.querySelector('[data-notifications-switch]')?.getAttribute('aria-checked')).toBe('true');
    await act(async () => other.root.unmount());
  } finally {
    delete window.__ORVANE__;
    localStorage.clear();
    useAuthStore.setState({ user: null, token: null, isAuthenticated: false });
  }
});

it('the app tab shows the running host version beside the interface version, labelled', async () => {
  const shell = vi.fn((operation: string) =>
    operation === 'app.version' ? Promise.resolve('0.5.46') : Promise.reject(new Error(operation)),
  );
  window.__ORVANE__ = { invoke: vi.fn(), shell, listen: () => () => {}, emit: vi.fn() } as never;
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  try {
    await act(async () => root.render(<SettingsScreen initialTab="app" onBack={() => {}} />));
    expect(host.textContent).toContain('Orvane Desktop 0.5.44');
    expect(host.querySelector('[data-host-version]')?.textContent).toBe('실행 중인 데스크톱 앱0.5.46');
  } finally {
    await act(async () => root.unmount());
    delete window.__ORVANE__;
  }
});
