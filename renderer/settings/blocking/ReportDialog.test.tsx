import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { installFakeFetch, json } from '../../core/testing/fakeFetch';
import { ReportDialog } from './ReportDialog';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

beforeEach(() => {
  localStorage.setItem('apiUrl', 'http://127.0.0.1:9/api');
  localStorage.setItem('authToken', 't');
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  localStorage.clear();
  vi.unstubAllGlobals();
});

const byText = (text: string) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement;

function typeInto(field: HTMLTextAreaElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!;
  setter.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
}

it('needs a reason, keeps 500 characters of the detail and reports a member without a message', async () => {
  const calls = installFakeFetch({ 'POST /api/user/report': json({ ok: true }, 201) });
  await act(async () =>
    root.render(<ReportDialog userId="u2" conversationId="c1" userName="광고봇" onClose={() => {}} />),
  );
  expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('사용자 신고');
  expect(byText('신고하기').disabled).toBe(true);

  const detail = document.querySelector('textarea')!;
  await act(async () => typeInto(detail, `  ${'가'.repeat(600)}`));
  expect(Array.from(detail.value)).toHaveLength(500);

  await act(async () => (document.querySelector('input[value="spam"]') as HTMLInputElement).click());
  expect(byText('신고하기').disabled).toBe(false);
  await act(async () => byText('신고하기').click());
  expect(document.body.textContent).toContain('신고가 접수되었어요');
  expect(calls[0].body).toEqual({ targetUserId: 'u2', conversationId: 'c1', reason: 'spam', detail: '가'.repeat(498) });
});

it("shows the service's message on failure and can be sent again", async () => {
  let fail = true;
  installFakeFetch({
    'POST /api/user/report': () => (fail ? json({ message: '이미 신고한 메시지예요.' }, 409) : json({ ok: true })),
  });
  await act(async () =>
    root.render(
      <ReportDialog userId="u2" conversationId="c1" messageId="m1" messageContent="본문" onClose={() => {}} />,
    ),
  );
  expect(document.querySelector('[role="dialog"]')?.getAttribute('aria-label')).toBe('메시지 신고');
  await act(async () => (document.querySelector('input[value="other"]') as HTMLInputElement).click());
  await act(async () => byText('신고하기').click());
  expect(document.querySelector('[role="alert"]')?.textContent).toBe('이미 신고한 메시지예요.');
  fail = false;
  await act(async () => byText('신고하기').click());
  expect(document.body.textContent).toContain('신고가 접수되었어요');
});
