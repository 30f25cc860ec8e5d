import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { OutputCard } from './OutputCard';
import { ViewRenderer } from './ViewRenderer';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

interface Call {
  path: string;
  body: { taskId: string; skill: string; params: Record<string, unknown> };
}

let calls: Call[];
let answer: (call: Call) => { status?: number; body: unknown } | Promise<{ status?: number; body: unknown }>;
let root: Root | null = null;
let host: HTMLElement;

beforeEach(() => {
  calls = [];
  answer = () => ({ body: { data: [] } });
  vi.stubGlobal('fetch', async (url: string, init: RequestInit) => {
    const call = { path: new URL(url).pathname, body: JSON.parse(String(init.body)) as Call['body'] };
    calls.push(call);
    const { status = 200, body } = await answer(call);
    return new Response(JSON.stringify(body), { status });
  });
  localStorage.setItem('apiUrl', 'http://127.0.0.1:9/api');
  host = document.createElement('div');
  document.body.appendChild(host);
});

afterEach(async () => {
  await act(async () => root?.unmount());
  root = null;
  host.remove();
  document.body.innerHTML = '';
  vi.unstubAllGlobals();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function mount(node: React.ReactNode) {
  await act(async () => {
    root = createRoot(host);
    root.render(node);
  });
}

const settle = () => act(async () => {});

function button(text: string): HTMLButtonElement {
  const found = [...document.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

async function click(element: Element) {
  await act(async () => {
    (element as HTMLElement).click();
  });
}

async function type(input: HTMLInputElement, value: string) {
  await act(async () => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    setter.call(input, value);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

describe('page', () => {
  it('skips unknown blocks, shows a lone title, and warns when nothing describes a screen', async () => {
    await mount(
      <>
        <ViewRenderer
          spec={{
            blocks: [
              { type: 'video', url: 'x' },
              { type: 'text', text: '안녕' },
            ],
          }}
        />
        <ViewRenderer spec={{ title: '제목만', blocks: [] }} />
        <ViewRenderer spec={{ blocks: [] }} />
      </>,
    );
    expect(host.textContent).toContain('안녕');
    expect(host.textContent).toContain('제목만');
    expect(host.textContent).toContain('표시할 화면 정보가 없어요.');
  });

  it('draws markdown text with its small subset only', async () => {
    const text = [
      '### 요약 & <정리>',
      '- 첫째 `a<b>` 와 **굵게**',
      '# 제목 아님 [링크](https://ex.com) _기울임_ **닫히지 않음',
      '<b>태그</b>',
    ].join('\n');
    await mount(<ViewRenderer spec={{ blocks: [{ type: 'text', format: 'markdown', text }] }} />);
    const lines = host.innerHTML.split('<br>').length;
    expect(lines).toBe(4);
    expect([...host.querySelectorAll('strong')].map((e) => e.textContent)).toEqual(['요약 & <정리>', '굵게']);
    expect([...host.querySelectorAll('code')].map((e) => e.textContent)).toEqual(['a<b>']);
    expect(host.textContent).toContain('• 첫째 a<b> 와 굵게');
    expect(host.textContent).toContain('# 제목 아님 [링크](https://ex.com) _기울임_ **닫히지 않음');
    expect(host.textContent).toContain('<b>태그</b>');
    expect(host.querySelectorAll('a, h1, h3, em, b, ul, li')).toHaveLength(0);
  });

  it('draws record values where text is expected as text', async () => {
    await mount(
      <ViewRenderer
        spec={{
          blocks: [
            { type: 'stats', items: [{ label: { a: 1 }, value: { b: 2 } }] },
            { type: 'timeline', items: [{ title: ['x'], description: { c: 3 }, at: { d: 4 } }] },
          ],
        }}
      />,
    );
    expect(host.textContent).toContain('{"b":2}');
    expect(host.textContent).toContain('{"c":3}');
  });

  it('draws only a window of a long table', async () => {
    const rows = Array.from({ length: 5000 }, (_, i) => ({ name: `행 ${i}`, amount: i }));
    await mount(<ViewRenderer spec={{ blocks: [{ type: 'table', source: { kind: 'inline', data: rows } }] }} />);
    const drawn = host.querySelectorAll('tbody tr:not([aria-hidden])');
    expect(drawn.length).toBeGreaterThan(0);
    expect(drawn.length).toBeLessThanOrEqual(200);
    expect(host.querySelector('td[style*="right"]')?.textContent).toBe('0');
  });
});

describe('skill data', () => {
  it('shows one tile per figure of a record answer and the offline text when the agent sleeps', async () => {
    answer = (call) =>
      call.body.skill === 'kpi'
        ? { body: { data: { summary: '요약', 방문: 10, 매출: 20 } } }
        : { body: { unavailable: true, offline: true } };
    await mount(
      <ViewRenderer
        taskId="t1"
        spec={{
          blocks: [
            { type: 'stats', source: { kind: 'skill', skill: 'kpi' } },
            { type: 'table', title: '목록', source: { kind: 'skill', skill: 'rows', params: { q: 1 } } },
          ],
        }}
      />,
    );
    await settle();
    expect(host.querySelectorAll('[data-stat-tile]')).toHaveLength(2);
    expect(host.textContent).not.toContain('요약');
    expect(host.textContent).toContain('바네가 쉬고 있어 최신 정보를 못 가져왔어요.');
    expect(calls.map((c) => c.body)).toContainEqual({ taskId: 't1', skill: 'rows', params: { q: 1 } });
  });

  it('refreshes no faster than every 5 seconds', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
    await mount(
      <ViewRenderer spec={{ blocks: [{ type: 'table', source: { kind: 'skill', skill: 's', refreshSec: 2 } }] }} />,
    );
    expect(calls).toHaveLength(1);
    await act(async () => vi.advanceTimersByTime(4900));
    expect(calls).toHaveLength(1);
    await act(async () => vi.advanceTimersByTime(100));
    expect(calls).toHaveLength(2);
  });

  it('keeps the rows of a block whose refresh failed, with a stale note', async () => {
    let fail = false;
    answer = () => (fail ? { status: 500, body: {} } : { body: { data: [{ a: '값' }] } });
    await mount(
      <ViewRenderer
        spec={{
          blocks: [
            { type: 'table', id: 'list', source: { kind: 'skill', skill: 's' } },
            { type: 'actions', items: [{ label: '새로', action: { kind: 'skill', skill: 'x', refresh: ['list'] } }] },
          ],
        }}
      />,
    );
    await settle();
    fail = true;
    answer = (call) => (call.body.skill === 'x' ? { body: { ok: true } } : { status: 500, body: {} });
    await click(button('새로'));
    await settle();
    expect(host.textContent).toContain('값');
    expect(host.textContent).toContain('데이터를 불러오지 못했어요.');
  });
});

describe('actions', () => {
  it('opens only safe addresses: in-app paths inside, web addresses outside', async () => {
    const navigate = vi.fn();
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await mount(
      <ViewRenderer
        navigate={navigate}
        spec={{
          blocks: [
            {
              type: 'actions',
              items: [
                { label: '스크립트', action: { kind: 'open', url: 'javascript:alert(1)' } },
                { label: '설정', action: { kind: 'open', url: '/settings?tab=team' } },
                { label: '웹', action: { kind: 'open', url: 'https://example.test/' } },
              ],
            },
          ],
        }}
      />,
    );
    await click(button('스크립트'));
    expect(navigate).not.toHaveBeenCalled();
    expect(open).not.toHaveBeenCalled();
    await click(button('설정'));
    expect(navigate).toHaveBeenCalledWith('/settings?tab=team');
    await click(button('웹'));
    expect(open).toHaveBeenCalledWith('https://example.test/', '_blank', 'noopener,noreferrer');
  });

  it('asks first, sends row context, shows the result and locks while busy', async () => {
    let release!: () => void;
    answer = (call) =>
      call.path.endsWith('/workspace/action')
        ? new Promise((resolve) => {
            release = () => resolve({ body: { ok: false } });
          })
        : { body: { data: [] } };
    await mount(
      <ViewRenderer
        taskId="t9"
        spec={{
          blocks: [
            {
              type: 'table',
              rows: [{ id: 'r1', name: '행' }],
              rowAction: { kind: 'skill', skill: 'pick', params: { p: 1 }, confirm: '진행할까요?' },
            },
            { type: 'actions', items: [{ label: '다른 작업', action: { kind: 'skill', skill: 'other' } }] },
          ],
        }}
      />,
    );
    await click(host.querySelector('tbody tr')!);
    expect(document.body.textContent).toContain('진행할까요?');
    await click(button('취소'));
    expect(calls).toHaveLength(0);

    await click(host.querySelector('tbody tr')!);
    await click(button('확인'));
    expect(calls[0].body).toEqual({
      taskId: 't9',
      skill: 'pick',
      params: { p: 1, id: 'r1', row: { id: 'r1', name: '행' } },
    });
    expect(button('다른 작업').disabled).toBe(true);
    await act(async () => release());
    expect(host.querySelector('[data-result="error"]')?.textContent).toBe('실행에 실패했어요.');
    expect(button('다른 작업').disabled).toBe(false);
  });

  describe('form dialogs', () => {
    const spec = {
      blocks: [
        { type: 'table', id: 'leads', source: { kind: 'skill', skill: 'leads' } },
        { type: 'actions', items: [{ label: '추가', action: { kind: 'form', formId: 'new' } }] },
        {
          type: 'form',
          id: 'new',
          title: '새 리드',
          fields: [
            { name: 'name', label: '이름', required: true },
            { name: 'size', label: '규모', type: 'number' },
          ],
          submit: { kind: 'skill', skill: 'addLead', params: { src: 'ui' }, refresh: ['leads'] },
          submitLabel: '저장',
        },
      ],
    };

    it('keeps the dialog and its input after a failure, closes and refetches after success', async () => {
      let addResult: { status?: number; body: unknown } = { status: 400, body: { message: ['이름이', '중복'] } };
      answer = (call) => (call.body.skill === 'addLead' ? addResult : { body: { data: [] } });
      await mount(<ViewRenderer spec={spec} />);
      await settle();
      expect(host.querySelector('form')).toBeNull();
      await click(button('추가'));
      const dialog = document.querySelector('[role="dialog"]')!;
      expect(dialog.getAttribute('aria-label')).toBe('새 리드');
      expect(button('저장').disabled).toBe(true);
      const [name, size] = dialog.querySelectorAll('input');
      await type(name as HTMLInputElement, '김민지');
      await type(size as HTMLInputElement, '12');
      await click(button('저장'));
      expect(calls.at(-1)!.body.params).toEqual({ src: 'ui', name: '김민지', size: 12 });
      expect(document.querySelector('[role="dialog"]')).not.toBeNull();
      expect(dialog.textContent).toContain('이름이, 중복');
      expect((dialog.querySelector('input') as HTMLInputElement).value).toBe('김민지');

      addResult = { body: { ok: true, message: '추가했어요.' } };
      const before = calls.filter((c) => c.body.skill === 'leads').length;
      await click(button('저장'));
      await settle();
      expect(document.querySelector('[role="dialog"]')).toBeNull();
      expect(host.querySelector('[data-result="ok"]')?.textContent).toBe('추가했어요.');
      expect(calls.filter((c) => c.body.skill === 'leads')).toHaveLength(before + 1);
    });
  });
});

describe('output card', () => {
  it('offers "열기" only for safe addresses and draws older outputs as blocks', async () => {
    await mount(
      <>
        <OutputCard output={{ kind: 'WEBSITE', title: '나쁜 링크', externalUrl: 'javascript:alert(1)' }} />
        <OutputCard output={{ kind: 'WEBSITE', title: '좋은 링크', externalUrl: 'https://example.test' }} />
        <OutputCard output={{ kind: 'PRODUCT_COMPARISON', title: '비교', data: [{ 상품: 'A', 가격: 1000 }] }} />
        <OutputCard output={{ kind: 'CODE', title: '코드', data: { code: 'print(1)' } }} />
      </>,
    );
    const cards = host.querySelectorAll('[data-output-card]');
    expect(cards[0].textContent).not.toContain('열기');
    expect(cards[1].textContent).toContain('열기');
    expect(cards[2].querySelector('table')?.textContent).toContain('1000');
    expect(cards[3].querySelector('pre')?.textContent).toBe('print(1)');
  });
});
