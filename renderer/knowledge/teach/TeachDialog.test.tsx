import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PcBridge, WorkflowRecording } from '../../core/bridge';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A recording that runs in the host: the dialog must not let it go by a stray key.
const host = vi.hoisted(() => {
  const stopListeners = new Set<() => void>();
  let stopRequested = false;
  const record = {
    startedAt: 0,
    endedAt: 20_000,
    timeline: [{ at: 1, kind: 'click', action: '클릭', app: 'app', window: 'w', url: null, x: 1, y: 1, shotIndex: 0 }],
    shots: [0, 1].map((i) => ({ name: `단계 ${i + 1}.jpg`, mime: 'image/jpeg', base64: 'AAAA', width: 1, height: 1 })),
  };
  const bridge = {
    permissions: vi.fn(async () => ({ screen: true, platform: 'linux' })),
    workflowStatus: vi.fn(async () => ({ recording: true, seconds: 5, events: 1, shots: 2 })),
    stopWorkflow: vi.fn(async () => record),
    onStopRequested: (listener: () => void) => {
      stopListeners.add(listener);
      return () => stopListeners.delete(listener);
    },
    consumeStopRequest: () => {
      const was = stopRequested;
      stopRequested = false;
      return was;
    },
    requestStop: () => {
      stopRequested = true;
      for (const l of [...stopListeners]) l();
    },
  };
  return { bridge, record };
});

vi.mock('../../core/bridge', async (original) => ({
  ...(await original<typeof import('../../core/bridge')>()),
  pcBridge: host.bridge as unknown as PcBridge,
}));

const { TeachDialog } = await import('./TeachDialog');
const { UiLayer } = await import('../../core/ui');
const { workflowSession } = await import('./workflowSession');

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = '';
  vi.restoreAllMocks();
  workflowSession.done();
});

async function open(onClose: () => void) {
  const container = document.createElement('div');
  document.body.appendChild(container);
  root = createRoot(container);
  await act(async () =>
    root!.render(
      <>
        <TeachDialog kind="WORKFLOW" teamId="team-1" onClose={onClose} onCreated={() => undefined} />
        <UiLayer />
      </>,
    ),
  );
}

const escape = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
const text = () => document.body.textContent ?? '';
const buttonNamed = (name: string) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent === name) as HTMLButtonElement;

describe('teach dialog holding a workflow', () => {
  it('ignores every close while recording, then asks before dropping the review', async () => {
    const onClose = vi.fn();
    await open(onClose);
    await vi.waitFor(() => expect(text()).toContain('기록하고 있어요'));
    escape();
    await act(async () => (document.querySelector('[aria-label="닫기"]') as HTMLElement).click());
    expect(onClose).not.toHaveBeenCalled();

    // The tray's stop: the recorder finishes and hands the record to the review.
    await act(async () => host.bridge.requestStop());
    await vi.waitFor(() => expect(text()).toContain('1분 동안 움직임 1번, 화면 2장을 기록했어요'));
    expect(host.bridge.stopWorkflow).toHaveBeenCalledTimes(1);

    // Escape asks in an in-app question: "취소" keeps the review, "닫기" drops it.
    escape();
    await vi.waitFor(() => expect(text()).toContain('보내지 않은 내용이 사라져요. 닫을까요?'));
    await act(async () => buttonNamed('취소').click());
    expect(onClose).not.toHaveBeenCalled();
    escape();
    await vi.waitFor(() => expect(text()).toContain('보내지 않은 내용이 사라져요. 닫을까요?'));
    const question = document.querySelector('[role="dialog"][aria-label="보내지 않은 내용이 있어요"]')!;
    await act(async () => [...question.querySelectorAll('button')].find((b) => b.textContent === '닫기')!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('gives a record finished before the dialog was rebuilt to the new review', async () => {
    host.bridge.workflowStatus.mockResolvedValue({ recording: false, seconds: 0, events: 0, shots: 0 });
    await workflowSession.finish(host.bridge as unknown as PcBridge);
    await open(() => undefined);
    await vi.waitFor(() => expect(text()).toContain('화면 2장을 기록했어요'));
    expect((host.record as WorkflowRecording).shots).toHaveLength(2);
  });
});
