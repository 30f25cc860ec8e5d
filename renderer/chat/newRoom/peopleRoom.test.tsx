import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { renderHook, until } from '../../core/testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { PeopleRoomDialog } from './PeopleRoomDialog';

let server: TestServer;
beforeEach(async () => {
  server = await startSignedIn();
});
afterEach(async () => {
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

function button(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

async function type(input: HTMLInputElement, value: string) {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, value);
  input.dispatchEvent(new Event('input', { bubbles: true }));
  await until(() => expect(input.value).toBe(value));
}

it('keeps the dialog and its input when the room cannot be made, and retries only the invitation', async () => {
  let create = 0;
  server.route('POST', '/api/conversations', () =>
    ++create === 1 ? { status: 503, body: {} } : { body: { id: 'c-new' } },
  );
  let invite = 0;
  server.route('POST', '/api/conversations/c-new/invite/email', () =>
    ++invite === 1 ? { status: 500, body: {} } : { body: {} },
  );
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const onCreated = vi.fn();
  await renderHook(
    () => null,
    {},
    () => <PeopleRoomDialog onClose={() => {}} onCreated={onCreated} />,
  );
  button('이메일').click();
  await until(() => expect(document.querySelector('input[type="email"]')).not.toBeNull());
  await type(document.querySelector<HTMLInputElement>('input[type="email"]')!, 'guest@example.com');
  button('추가').click();
  await until(() => expect(document.body.textContent).toContain('초대할 이메일 · 1명'));

  button('1명 초대').click();
  await until(() => expect(document.body.textContent).toContain('대화방을 만들지 못했어요.'));
  expect(document.body.textContent).toContain('guest@example.com');
  button('1명 초대').click();
  await until(() => expect(document.body.textContent).toContain('방은 만들었지만 초대 메일을 보내지 못했어요.'));
  button('1명 초대').click();
  await until(() => expect(onCreated).toHaveBeenCalledWith('c-new'));
  expect(create).toBe(2);
  expect(invite).toBe(2);
});
