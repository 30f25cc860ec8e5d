import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { Composer, COMMIT_WAIT_MS, type ComposerProps } from './Composer';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;
let sent: string[];
let holdSends: (() => void)[] | null;

beforeEach(async () => {
  sent = [];
  holdSends = null;
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
  const props: ComposerProps = {
    conversationId: 'c-team',
    userId: 'u1',
    agentRoom: false,
    rooms: [],
    sendMessage: async (content) => {
      sent.push(content);
      if (holdSends) await new Promise<void>((resolve) => holdSends!.push(resolve));
    },
    isSending: false,
    responding: false,
    stopping: false,
    onStop: async () => undefined,
    startTyping: () => undefined,
    stopTyping: () => undefined,
    startMonitoring: () => undefined,
  };
  await act(async () => root.render(<Composer {...props} />));
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  localStorage.clear();
});

const field = () => host.querySelector('textarea')!;
const sendButton = () => host.querySelector<HTMLButtonElement>('button[title="전송"]')!;
const pause = (ms: number) => act(() => new Promise((resolve) => setTimeout(resolve, ms)));

/** What the input method does to the field: its value changes and an input event follows. */
async function typed(value: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(field(), value);
    field().dispatchEvent(new Event('input', { bubbles: true }));
  });
}
const composition = (type: string, data = '') =>
  act(async () => {
    field().dispatchEvent(new CompositionEvent(type, { bubbles: true, data }));
  });

describe('a click on send while a syllable composes', () => {
  it.each([
    ['one end event', ['요']],
    ['two end events, the first empty (WebKit)', ['', '요']],
  ])('waits for the commit that comes after the click, and sends the whole text once (%s)', async (_label, ends) => {
    await typed('보내면 ');
    // "요" is still the input method's own (not yet in the field's text) when the click comes.
    await composition('compositionstart');
    await act(async () => sendButton().click());
    expect(sent, 'nothing goes before the commit').toEqual([]);
    await typed('보내면 요');
    for (const data of ends) await composition('compositionend', data);
    await pause(80);
    expect(sent).toEqual(['보내면 요']);
    expect(field().value).toBe('');
  });

  it('sends what the field showed at the press, when the blur drops the composing syllable and its commit is lost', async () => {
    await typed('보내면 ');
    await composition('compositionstart');
    await typed('보내면 요');
    await act(async () => {
      sendButton().dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    // The focus leaves the field: the engine takes its syllable back, and its commit never reaches the field.
    await typed('보내면 ');
    await act(async () => {
      sendButton().dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 1 }));
    });
    await pause(20);
    expect(sent).toEqual(['보내면 요']);
    expect(field().value).toBe('');
  });

  it('sends what it has when the input method never commits', async () => {
    await typed('보내면 요');
    await composition('compositionstart');
    await act(async () => sendButton().click());
    await pause(COMMIT_WAIT_MS + 80);
    expect(sent).toEqual(['보내면 요']);
  });

  it('a key on the button after a press that never clicked sends the text as it is now', async () => {
    await typed('처음');
    await act(async () => {
      sendButton().dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    await typed('처음 그리고 나중');
    await act(async () => {
      sendButton().dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 0 }));
    });
    expect(sent).toEqual(['처음 그리고 나중']);
  });

  it('a click without a composition sends at once', async () => {
    await typed('안녕');
    await act(async () => sendButton().click());
    expect(sent).toEqual(['안녕']);
  });
});

describe('typing while a send is on its way', () => {
  const enter = () =>
    act(async () => {
      field().dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    });

  it('keeps what was typed meanwhile and sends it once the first send ends, once for a double Enter', async () => {
    holdSends = [];
    await typed('첫 메시지');
    await enter();
    expect(sent).toEqual(['첫 메시지']);
    await typed('둘째');
    await enter();
    await enter();
    expect(sent, 'one send at a time').toEqual(['첫 메시지']);
    const release = holdSends.shift()!;
    holdSends = null;
    await act(async () => release());
    await pause(20);
    expect(sent).toEqual(['첫 메시지', '둘째']);
    expect(field().value).toBe('');
  });

  it('keeps text added after the sent words when nothing more is asked', async () => {
    holdSends = [];
    await typed('안녕');
    await enter();
    await typed('안녕 그리고');
    await act(async () => holdSends!.shift()!());
    await pause(20);
    expect(sent).toEqual(['안녕']);
    expect(field().value).toBe('그리고');
  });
});
