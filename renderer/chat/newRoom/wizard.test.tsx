import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HOST_FAILURES } from '../../core/bridge/contract';
import { setSecretBackend } from '../../core/secureStore';
import { renderHook, until } from '../../core/testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { AgentWizard } from './AgentWizard';

let server: TestServer;
beforeEach(async () => {
  server = await startSignedIn();
});
afterEach(async () => {
  delete (window as { __ORVANE__?: unknown }).__ORVANE__;
  setSecretBackend(null);
  localStorage.removeItem('userId');
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

function button(text: string | RegExp): HTMLButtonElement {
  const found = [...document.querySelectorAll('button')].find((b) =>
    typeof text === 'string' ? b.textContent?.trim() === text : text.test(b.textContent ?? ''),
  );
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

describe('first-agent wizard', () => {
  it('fills a key found on this PC for the chosen provider and keeps a typed one', async () => {
    const invoke = vi.fn(async (command: string) => {
      if (command === 'detect_local_api_keys')
        return [{ provider: 'anthropic', value: 'sk-ant-found', masked: 'sk-a…und' }];
      if (command === 'detect_local_ai_subscriptions') return [];
      return null;
    });
    (window as { __ORVANE__?: unknown }).__ORVANE__ = { invoke };
    await renderHook(
      () => null,
      {},
      () => <AgentWizard onClose={() => {}} onCreated={() => {}} />,
    );
    button('시작하기').click();
    await until(() => button('다음'));
    button('다음').click();
    await until(() => button(/베이직/));
    button('다음').click();
    await until(() => button(/본인 AI 계정/));
    button(/본인 AI 계정/).click();
    await until(() => expect(button(/본인 AI 계정/).getAttribute('aria-pressed')).toBe('true'));
    button('다음').click();
    await until(() => expect(document.body.textContent).toContain('로컬 키 있음'));
    button(/Claude \(Anthropic\)/).click();
    const key = () => document.querySelector<HTMLInputElement>('input[type="password"]')!;
    await until(() => expect(key().value).toBe('sk-ant-found'));
    expect(document.body.textContent).toContain('로컬 환경에서 자동으로 불러왔어요 (sk-a…und)');
    expect(document.body.textContent).not.toContain('서버로 전송되지 않습니다');

    // Another provider without a found key clears the automatic value.
    button('뒤로').click();
    await until(() => button(/GPT \(OpenAI\)/));
    button(/GPT \(OpenAI\)/).click();
    await until(() => expect(key().value).toBe(''));
    expect(document.body.textContent).toContain('로컬에서 키를 찾지 못했어요');
  });

  it('after a keyring that did not answer: a clear error, the typed key kept, and a retry that only keeps the key', async () => {
    localStorage.setItem('userId', 'u-1');
    let keyring: 'silent' | 'answers' = 'silent';
    const invoke = vi.fn(async (command: string) => {
      if (command === 'detect_local_api_keys' || command === 'detect_local_ai_subscriptions') return [];
      // What the host answers once its keyring deadline passed.
      if (command === 'secret_put' && keyring === 'silent') throw HOST_FAILURES.secretStoreTimedOut;
      return true;
    });
    (window as { __ORVANE__?: unknown }).__ORVANE__ = { invoke };
    server.route('POST', '/api/vanes', { body: { id: 'v-1' } });
    server.route('POST', '/api/vanes/v-1/start', { body: {} });
    server.route('POST', '/api/conversations', { body: { id: 'room-1' } });
    const created = vi.fn();
    await renderHook(
      () => null,
      {},
      () => <AgentWizard onClose={() => {}} onCreated={created} />,
    );
    button('시작하기').click();
    await until(() => button('다음'));
    button('다음').click();
    await until(() => button(/베이직/));
    button('다음').click();
    await until(() => button(/본인 AI 계정/));
    button(/본인 AI 계정/).click();
    await until(() => expect(button(/본인 AI 계정/).getAttribute('aria-pressed')).toBe('true'));
    button('다음').click();
    await until(() => button(/GPT \(OpenAI\)/));
    button(/GPT \(OpenAI\)/).click();
    await until(() => button(/GPT-5.6 Terra/));
    button(/GPT-5.6 Terra/).click();
    const key = () => document.querySelector<HTMLInputElement>('input[type="password"]')!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(key(), 'sk-typed-key');
    key().dispatchEvent(new Event('input', { bubbles: true }));
    await until(() => expect(button('바네 시작하기').disabled).toBe(false));
    button('바네 시작하기').click();

    await until(() =>
      expect(document.querySelector('[role="alert"]')?.textContent).toContain('키 보관함이 응답하지 않아'),
    );
    expect(button('바네 시작하기').disabled).toBe(false);
    expect(document.body.textContent).not.toContain('만드는 중…');
    expect(key().value).toBe('sk-typed-key');
    expect(created).not.toHaveBeenCalled();
    expect(JSON.stringify(localStorage)).not.toContain('sk-typed-key');

    keyring = 'answers';
    button('바네 시작하기').click();
    await until(() => expect(created).toHaveBeenCalledWith('room-1'));
    expect(server.count('POST', '/api/vanes')).toBe(1);
    expect(server.count('POST', '/api/conversations')).toBe(1);
    expect(invoke).toHaveBeenCalledWith(
      'secret_put',
      expect.objectContaining({ user: 'u-1', name: 'vane_config_room-1' }),
    );
  });
});
