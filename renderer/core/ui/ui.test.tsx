import { act, useState } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Dialog, Field, Menu, Tooltip, UiLayer, confirmDialog, showToast } from '.';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

beforeEach(() => {
  host = document.body.appendChild(document.createElement('div'));
  root = createRoot(host);
});

afterEach(async () => {
  await act(async () => root.unmount());
  host.remove();
  vi.useRealTimers();
});

const render = (node: React.ReactNode) => act(async () => root.render(node));
const key = (target: EventTarget, k: string, init: KeyboardEventInit = {}) =>
  act(async () => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true, ...init }));
  });
const button = (text: string) =>
  [...document.querySelectorAll('button')].find((b) => (b.getAttribute('aria-label') ?? b.textContent) === text)!;
const dialogs = () => [...document.querySelectorAll('[role="dialog"]')].map((d) => d.getAttribute('aria-label'));

function Opener({ closable = true, inner = false }: { closable?: boolean; inner?: boolean }) {
  const [open, setOpen] = useState(false);
  const [second, setSecond] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        열기
      </button>
      {open && (
        <Dialog title="바깥" closable={closable} onClose={() => setOpen(false)}>
          <input aria-label="이름" />
          <button type="button" onClick={() => setSecond(true)}>
            안쪽 열기
          </button>
          {inner && second && (
            <Dialog title="안쪽" onClose={() => setSecond(false)}>
              <button type="button">안쪽 버튼</button>
            </Dialog>
          )}
        </Dialog>
      )}
    </>
  );
}

describe('Dialog', () => {
  it('takes focus, keeps Tab inside and gives focus back to its opener on close', async () => {
    await render(<Opener />);
    const opener = button('열기');
    opener.focus();
    await act(async () => opener.click());
    const field = document.querySelector<HTMLInputElement>('input[aria-label="이름"]')!;
    expect(document.activeElement).toBe(field);
    // Tab from the last control wraps to the first, Shift+Tab from the first to the last.
    button('안쪽 열기').focus();
    await key(button('안쪽 열기'), 'Tab');
    expect(document.activeElement).toBe(button('닫기'));
    await key(button('닫기'), 'Tab', { shiftKey: true });
    expect(document.activeElement).toBe(button('안쪽 열기'));
    // Focus sent outside (a click on the page) comes back in.
    await act(async () => opener.focus());
    expect(document.querySelector('[role="dialog"]')!.contains(document.activeElement)).toBe(true);
    await key(document.activeElement!, 'Escape');
    expect(dialogs()).toEqual([]);
    expect(document.activeElement).toBe(opener);
  });

  it('closes only the topmost dialog on Escape, and not at all while it may not close', async () => {
    await render(<Opener inner />);
    await act(async () => button('열기').click());
    await act(async () => button('안쪽 열기').click());
    expect(dialogs()).toEqual(['바깥', '안쪽']);
    await key(document.activeElement!, 'Escape');
    expect(dialogs()).toEqual(['바깥']);
    await key(document.activeElement!, 'Escape', { isComposing: true });
    expect(dialogs()).toEqual(['바깥']);
    await key(document.activeElement!, 'Escape');
    expect(dialogs()).toEqual([]);

    await render(<Opener closable={false} />);
    await act(async () => button('열기').click());
    const outside = vi.fn();
    window.addEventListener('keydown', outside);
    await key(document.activeElement!, 'Escape');
    window.removeEventListener('keydown', outside);
    expect(dialogs()).toEqual(['바깥']);
    expect(outside).not.toHaveBeenCalled();
    expect(button('닫기').disabled).toBe(true);
  });
});

describe('confirmDialog', () => {
  it('answers yes, no and Escape in turn, one question at a time, with Korean buttons', async () => {
    await render(<UiLayer />);
    let first: Promise<boolean> | undefined;
    let second: Promise<boolean> | undefined;
    await act(async () => {
      first = confirmDialog({ message: '지울까요?', confirmLabel: '삭제', danger: true });
      second = confirmDialog({ message: '닫을까요?' });
    });
    expect(document.querySelectorAll('[role="dialog"]')).toHaveLength(1);
    expect(document.body.textContent).toContain('지울까요?');
    expect(button('취소')).toBeTruthy();
    // The safe answer holds the focus first.
    expect(document.activeElement).toBe(button('취소'));
    await act(async () => button('삭제').click());
    await expect(first).resolves.toBe(true);
    expect(document.body.textContent).toContain('닫을까요?');
    expect(button('확인')).toBeTruthy();
    await key(document.activeElement!, 'Escape');
    await expect(second).resolves.toBe(false);
    expect(dialogs()).toEqual([]);
    let third: Promise<boolean> | undefined;
    await act(async () => {
      third = confirmDialog({ message: '보낼까요?' });
    });
    await act(async () => button('취소').click());
    await expect(third).resolves.toBe(false);
  });
});

describe('toasts', () => {
  it('replaces a repeated text and goes away by itself', async () => {
    vi.useFakeTimers();
    await render(<UiLayer />);
    await act(async () => {
      showToast('저장하지 못했어요.');
      showToast('저장하지 못했어요.');
      showToast('저장했어요.', 'ok');
    });
    const bars = () => [...document.querySelectorAll('[role="alert"],[role="status"]')].map((b) => b.textContent);
    expect(bars()).toEqual(['저장하지 못했어요.', '저장했어요.']);
    await act(async () => vi.advanceTimersByTime(4000));
    expect(bars()).toEqual(['저장하지 못했어요.']);
    await act(async () => vi.advanceTimersByTime(3000));
    expect(bars()).toEqual([]);
  });
});

describe('Tooltip and Menu', () => {
  function Screen({ owner = true }: { owner?: boolean }) {
    const [dialog, setDialog] = useState(false);
    return (
      <>
        {owner && (
          <Tooltip text="방 설정">
            <button type="button" onClick={() => setDialog(true)}>
              설정
            </button>
          </Tooltip>
        )}
        <Menu
          label="방 메뉴"
          items={[
            { label: '이름 바꾸기', onSelect: () => {} },
            { label: '나가기', onSelect: () => setDialog(true), danger: true },
          ]}
          trigger={(props) => (
            <button type="button" {...props}>
              메뉴
            </button>
          )}
        />
        {dialog && <Dialog title="대화" onClose={() => setDialog(false)} children={null} />}
      </>
    );
  }
  const tip = () => document.querySelector('[role="tooltip"]');
  const hover = (el: Element) => act(async () => el.dispatchEvent(new MouseEvent('mouseover', { bubbles: true })));

  it('hides the tooltip when a menu or dialog opens, and with its owner', async () => {
    vi.useFakeTimers();
    await render(<Screen />);
    await hover(button('설정'));
    await act(async () => vi.advanceTimersByTime(400));
    expect(tip()?.textContent).toBe('방 설정');
    expect(button('설정').getAttribute('aria-describedby')).toBe(tip()!.id);
    await act(async () => button('메뉴').click());
    expect(tip()).toBeNull();

    await key(document.activeElement!, 'Escape');
    await hover(button('설정'));
    await act(async () => vi.advanceTimersByTime(400));
    await act(async () => button('설정').click());
    expect(tip()).toBeNull();
    await key(document.activeElement!, 'Escape');

    await hover(button('설정'));
    await act(async () => vi.advanceTimersByTime(400));
    await render(<Screen owner={false} />);
    expect(tip()).toBeNull();
  });

  it('moves through the menu with the arrow keys and gives focus back on Escape', async () => {
    await render(<Screen owner={false} />);
    const trigger = button('메뉴');
    trigger.focus();
    await key(trigger, 'ArrowDown');
    expect(trigger.getAttribute('aria-expanded')).toBe('true');
    expect(document.activeElement).toBe(button('이름 바꾸기'));
    await key(document.activeElement!, 'ArrowDown');
    expect(document.activeElement).toBe(button('나가기'));
    await key(document.activeElement!, 'ArrowDown');
    expect(document.activeElement).toBe(button('이름 바꾸기'));
    await key(document.activeElement!, 'End');
    await act(async () => (document.activeElement as HTMLElement).click());
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(dialogs()).toEqual(['대화']);
    await key(document.activeElement!, 'Escape');
    await act(async () => trigger.click());
    await key(document.activeElement!, 'Escape');
    expect(document.querySelector('[role="menu"]')).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });
});

it('Field ties its label, hint and error to the control', async () => {
  await render(
    <Field label="최대 토큰" hint="비워 두면 기본값" unit="개" error="숫자를 입력해 주세요">
      <input />
    </Field>,
  );
  const input = host.querySelector('input')!;
  const label = host.querySelector('label')!;
  expect(label.htmlFor).toBe(input.id);
  const described = input
    .getAttribute('aria-describedby')!
    .split(' ')
    .map((id) => document.getElementById(id)?.textContent);
  expect(described).toEqual(['비워 두면 기본값', '숫자를 입력해 주세요']);
  expect(input.getAttribute('aria-invalid')).toBe('true');
  expect(host.textContent).toContain('개');
});
