import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, it } from 'vitest';
import { SettingsScreen } from './SettingsScreen';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
});

it('gets its scoped class names from its style module', async () => {
  const host = document.body.appendChild(document.createElement('div'));
  const root = createRoot(host);
  await act(async () => root.render(<SettingsScreen initialTab="vault" onBack={() => {}} />));
  const back = host.querySelector('button');
  expect(back?.className).toMatch(/back/);
  expect(host.textContent).toContain('‘계정 관리’ 설정은 아직 준비 중이에요');
  await act(async () => root.unmount());
});
