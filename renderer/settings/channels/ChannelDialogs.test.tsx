import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../../core/testing/fakeFetch';
import { ChannelSettingsDialog, CreateChannelDialog } from './ChannelDialogs';
import { readChannel } from './channelRules';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
const updated = vi.fn();

beforeEach(() => {
  localStorage.setItem('apiUrl', 'http://127.0.0.1:9/api');
  localStorage.setItem('authToken', 't');
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
  updated.mockReset();
  window.addEventListener('orvane:channels-updated', updated);
});

afterEach(async () => {
  window.removeEventListener('orvane:channels-updated', updated);
  await act(async () => root.unmount());
  host.remove();
  localStorage.clear();
  vi.unstubAllGlobals();
});

const button = (text: string) => [...document.querySelectorAll('button')].find((b) => b.textContent === text)!;

function type(field: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const proto = field instanceof HTMLInputElement ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
  Object.getOwnPropertyDescriptor(proto, 'value')!.set!.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

it('saves only the changed greeting and tells the channel list', async () => {
  const calls = installFakeFetch({ 'PATCH /api/channels/c1': json({ ok: true }) });
  const channel = readChannel({ id: 'c1', name: '문의', slug: 'desk', isActive: true })!;
  const onClose = vi.fn();
  await act(async () =>
    root.render(<ChannelSettingsDialog channel={channel} onClose={onClose} onDeleted={() => {}} />),
  );
  const greeting = [...document.querySelectorAll('label')].find((l) => l.textContent?.startsWith('인사말'))!;
  await act(async () => type(greeting.querySelector('input')!, ' 반가워요 '));
  await act(async () => button('저장').click());
  expect(calls.map((c) => [c.method, c.body])).toEqual([['PATCH', { settings: { greeting: '반가워요' } }]]);
  expect(updated).toHaveBeenCalledTimes(1);
  expect(button('저장됨')).toBeTruthy();
});

it('closes without a request when nothing changed', async () => {
  const calls = installFakeFetch({});
  const channel = readChannel({ id: 'c1', name: '문의', slug: 'desk' })!;
  const onClose = vi.fn();
  await act(async () =>
    root.render(<ChannelSettingsDialog channel={channel} onClose={onClose} onDeleted={() => {}} />),
  );
  await act(async () => button('저장').click());
  expect(onClose).toHaveBeenCalled();
  expect(calls).toHaveLength(0);
});

it.each([
  [
    'a wrapped channel',
    { channel: { id: 'c9', name: '새 창구', slug: 'new-desk' } },
    'https://orvane.ai/inquiry?ch=new-desk',
  ],
  ['an answer without a slug', { id: 'c9', name: '새 창구' }, null],
])('creating with %s', async (_label, answer, address) => {
  const calls = installFakeFetch({ 'POST /api/channels': json(answer, 201) });
  await act(async () => root.render(<CreateChannelDialog onClose={() => {}} />));
  await act(async () => type(document.querySelector('input')!, ' 새 창구 '));
  await act(async () => button('채널 만들기').click());
  expect(calls[0].body).toEqual({ name: '새 창구' });
  if (address) {
    expect(document.querySelector('[data-role="inquiry-url"]')?.textContent).toBe(address);
    expect(updated).toHaveBeenCalledTimes(1);
  } else {
    expect(document.body.textContent).toContain('채널 생성에 실패했습니다. 잠시 후 다시 시도해 주세요.');
    expect(updated).not.toHaveBeenCalled();
  }
});
