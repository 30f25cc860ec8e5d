import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook, until } from '../../core/testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { ApprovalStack } from './ApprovalCards';
import { TaskDetail } from './TaskDetail';
import { WorkRequestCards } from './WorkRequestCards';

let server: TestServer;

beforeEach(async () => {
  server = await startSignedIn();
});

afterEach(async () => {
  vi.useRealTimers();
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

function button(root: ParentNode, text: string): HTMLButtonElement {
  const found = [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

function click(element: Element) {
  (element as HTMLElement).click();
}

describe('approval cards', () => {
  it('remembers with the preset scope on approval and sends nothing of it on rejection', async () => {
    const respond = vi.fn();
    const view = await renderHook(
      () => null,
      {},
      () => (
        <ApprovalStack
          pending={[
            {
              requestId: 'a1',
              vaneId: 'v1',
              action: '메일 보내기',
              conversationId: 'r1',
              binding: { 수신자: 'x@y.z' },
            },
            {
              requestId: 'a2',
              vaneId: 'v1',
              action: { odd: true } as unknown as string,
              argsHash: 'h',
              binding: { 경로: ['a'] },
            },
          ]}
          notices={[{ id: 'n1', kind: 'auto', title: '등록해둔 규칙으로 승인했어요', detail: '파일 쓰기' }]}
          respond={respond}
          rooms={[]}
          openConversationId={null}
        />
      ),
    );
    const [first, second] = view.container.querySelectorAll('[data-approval-card]');
    expect(first.querySelector('[data-room-line]')?.textContent).toContain('다른 대화방');
    // A record where text is expected is shown as text.
    expect(second.textContent).toContain('{"odd":true}');

    click(first.querySelector('input[type="checkbox"]')!);
    await until(() => expect(first.textContent).toContain('이 종류의 작업 전부 (이 방에서)'));
    expect(first.textContent).not.toContain('똑같은 요청만');
    click(button(first, '거부'));
    expect(respond).toHaveBeenLastCalledWith('a1', 'v1', false);

    click(second.querySelector('input[type="checkbox"]')!);
    await until(() => expect(second.querySelector<HTMLInputElement>('input[type="radio"]')!.checked).toBe(true));
    click(button(second, '승인'));
    expect(respond).toHaveBeenLastCalledWith('a2', 'v1', true, {
      remember: true,
      action: null,
      skillId: null,
      conversationId: null,
      argsHash: 'h',
      rememberScope: 'exact',
    });
  });
});

describe('work requests', () => {
  const request = (n: number) => ({ id: `w${n}`, requesterName: `팀원${n}`, action: `동작 ${n}` });

  it('shows three with the overflow line, shows the next after a decision, and lists a repeat once', async () => {
    server.route('GET', '/api/work-requests', { body: { toApprove: [1, 2, 3, 4, 5].map(request) } });
    const approved = deferred<void>();
    server.route('POST', '/api/work-requests/w1/approve', async () => {
      approved.resolve();
      return { body: {} };
    });
    const view = await renderHook(
      () => null,
      {},
      () => <WorkRequestCards />,
    );
    await until(() => expect(view.container.textContent).toContain('팀원 요청 5건 보기'));
    click(button(view.container, '팀원 요청 5건 보기'));
    const cards = () =>
      [...view.container.querySelectorAll('[data-work-request]')].map((c) => c.getAttribute('data-work-request'));
    await until(() => expect(cards()).toEqual(['w1', 'w2', 'w3']));
    expect(view.container.textContent).toContain('외 2건의 요청이 더 있어요');

    await until(() => expect(server.sockets().length).toBe(1));
    server.io.emit('work_request:new', request(3));
    server.io.emit('work_request:new', request(9));
    await until(() => expect(cards()).toEqual(['w9', 'w1', 'w2']));
    expect(view.container.textContent).toContain('외 3건의 요청이 더 있어요');

    click(button(view.container.querySelector('[data-work-request="w1"]')!, '승인'));
    await approved.promise;
    await until(() => expect(cards()).toEqual(['w9', 'w2', 'w3']));
  });

  it('brings a request back when the decision fails and the service still has it', async () => {
    server.route('GET', '/api/work-requests', { body: [request(1)] });
    server.route('POST', '/api/work-requests/w1/reject', { status: 500, body: {} });
    const view = await renderHook(
      () => null,
      {},
      () => <WorkRequestCards />,
    );
    await until(() => expect(view.container.textContent).toContain('팀원 요청 1건 보기'));
    click(button(view.container, '팀원 요청 1건 보기'));
    await until(() => expect(view.container.querySelector('[data-work-request="w1"]')).not.toBeNull());
    click(button(view.container, '거절'));
    await until(() => expect(server.count('GET', '/api/work-requests')).toBe(2));
    await until(() => expect(view.container.querySelector('[data-work-request="w1"]')).not.toBeNull());
  });

  it('waits folded in the title strip, covering nothing, and moves the focus as it opens and folds', async () => {
    server.route('GET', '/api/work-requests', { body: [request(1), request(2)] });
    const strip = document.body.appendChild(document.createElement('div'));
    strip.setAttribute('data-title-strip-end', '');
    const view = await renderHook(
      () => null,
      {},
      () => <WorkRequestCards />,
    );
    await until(() => expect(strip.textContent).toContain('팀원 요청 2건 보기'));
    expect(view.container.querySelector('[data-work-requests]'), 'nothing floats while folded').toBeNull();
    click(button(strip, '팀원 요청 2건 보기'));
    await until(() => expect(view.container.querySelector('[data-work-request="w1"]')).not.toBeNull());
    expect(strip.textContent).toBe('');
    expect(document.activeElement?.closest('[data-work-request]')?.getAttribute('data-work-request')).toBe('w1');
    click(button(view.container, '접기'));
    await until(() => expect(strip.textContent).toContain('팀원 요청 2건 보기'));
    expect(document.activeElement).toBe(button(strip, '팀원 요청 2건 보기'));
    await view.unmount();
    strip.remove();
  });
});

describe('task detail', () => {
  const mount = (props: Partial<Parameters<typeof TaskDetail>[0]> = {}) =>
    renderHook(
      () => null,
      {},
      () => <TaskDetail taskId="t1" onClose={() => {}} onNavigate={() => {}} {...props} />,
    );

  it('keeps polling through a failed reload and stops once the task is done', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const answers = [
      { body: { id: 't1', title: '보고서', status: 'IN_PROGRESS', report: { request: '요약해 줘' } } },
      { status: 503, body: {} },
      { body: { id: 't1', title: '보고서', status: 'DONE', report: { request: '요약해 줘' } } },
    ];
    server.route('GET', '/api/tasks/t1', () => answers.shift() ?? { body: { id: 't1', status: 'DONE' } });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const view = await mount();
    await until(() => expect(view.container.textContent).toContain('진행중'));
    for (const expected of [2, 3]) {
      await vi.advanceTimersByTimeAsync(4000);
      await until(() => expect(server.count('GET', '/api/tasks/t1')).toBe(expected));
      await until(() => expect(view.container.textContent).toContain('요약해 줘'));
    }
    await until(() => expect(view.container.textContent).toContain('완료'));
    await vi.advanceTimersByTimeAsync(12_000);
    expect(server.count('GET', '/api/tasks/t1')).toBe(3);
    expect(error).toHaveBeenCalled();
  });

  it('decides a task that awaits approval and stays open when the decision fails', async () => {
    server.route('GET', '/api/tasks/t1', {
      body: {
        id: 't1',
        status: 'AWAITING_APPROVAL',
        report: { commands: [{ command: 'ls', durationMs: 125_000, failed: true, output: 'x' }] },
        outputs: [],
      },
    });
    server.route('POST', '/api/tasks/t1/reject', { status: 500, body: {} });
    server.route('POST', '/api/tasks/t1/approve', { body: {} });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const onClose = vi.fn();
    const onApproved = vi.fn();
    const view = await mount({ onClose, onApproved });
    await until(() => expect(view.container.textContent).toContain('승인 필요'));
    expect(view.container.textContent).toContain('2분 5초');
    click(button(view.container, '거절'));
    await until(() => expect(view.container.textContent).toContain('처리하지 못했어요.'));
    expect(onClose).not.toHaveBeenCalled();
    click(button(view.container, '승인'));
    await until(() => expect(onClose).toHaveBeenCalled());
    expect(onApproved).toHaveBeenCalledWith('t1');
  });

  it('opens only safe artifact links', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    server.route('GET', '/api/tasks/t1', {
      body: {
        id: 't1',
        status: 'DONE',
        report: {
          artifacts: [
            { kind: 'link', title: '나쁜 링크', url: 'javascript:alert(1)' },
            { kind: 'link', title: '좋은 링크', url: 'https://example.test/doc' },
          ],
        },
      },
    });
    const view = await mount();
    await until(() => expect(view.container.textContent).toContain('좋은 링크'));
    const openButtons = [...view.container.querySelectorAll('button')].filter((b) => b.textContent === '열기');
    expect(openButtons).toHaveLength(1);
    click(openButtons[0]);
    await until(() => expect(open).toHaveBeenCalledWith('https://example.test/doc', '_blank', 'noopener,noreferrer'));
  });
});
