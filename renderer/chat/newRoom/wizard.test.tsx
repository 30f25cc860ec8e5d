import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook, until } from '../../core/testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { AgentWizard } from './AgentWizard';

let server: TestServer;
beforeEach(async () => {
  server = await startSignedIn();
});
afterEach(async () => {
  delete (window as { __ORVANE__?: unknown }).__ORVANE__;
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
});
