import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MonitorCards } from './MonitorCards';
import type { MonitorEvent } from './useVaneMonitoring';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
});

const proposal = (extra: Partial<Extract<MonitorEvent, { kind: 'proposal' }>> = {}): MonitorEvent => ({
  id: 'mon-prop-1',
  kind: 'proposal',
  roomName: '디자인',
  proposal: {
    taskId: 't1',
    title: '정리',
    summary: '요약',
    urgency: 'high',
    steps: [
      { id: 's1', title: '읽기', description: '파일을 읽어요' },
      { id: 's2', title: '쓰기' },
    ],
    affectedFiles: ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'],
    estimatedMinutes: 12,
  },
  ...extra,
});

async function render(events: MonitorEvent[], onResolve = vi.fn()) {
  const host = document.createElement('div');
  document.body.appendChild(host);
  await act(async () => createRoot(host).render(<MonitorCards events={events} onResolve={onResolve} />));
  return host;
}

describe('MonitorCards', () => {
  it('shows a proposal with its steps, files and estimate, and decides it', async () => {
    const onResolve = vi.fn();
    const host = await render([proposal()], onResolve);
    expect(host.querySelector('.monitor-chip')?.className).toContain('is-crit');
    expect([...host.querySelectorAll('li')].map((li) => li.textContent)).toEqual(['읽기 — 파일을 읽어요', '쓰기']);
    expect(host.querySelector('.monitor-card__files')?.textContent).toBe('영향: a, b, c, d, e, f 외 2개');
    expect(host.textContent).toContain('예상 12분');
    const [approve, reject] = host.querySelectorAll('button');
    expect([approve.textContent, reject.textContent]).toEqual(['승인', '거절']);
    await act(async () => reject.click());
    expect(onResolve).toHaveBeenCalledWith('t1', 'rejected');
  });

  it('shows the outcome of a decided proposal, progress clamped, and info lines', async () => {
    const host = await render([
      proposal({ resolved: 'approved' }),
      proposal({ id: 'mon-prop-2', resolved: 'rejected' }),
      { id: 'mon-prog-3', kind: 'progress', progress: { step: '빌드', progress: 140, log: '끝' } },
      { id: 'mon-info-4', kind: 'info', roomName: '본방', text: "'본방' 모니터링을 시작했어요." },
    ]);
    expect([...host.querySelectorAll('.monitor-card__resolved')].map((p) => p.textContent)).toEqual([
      '승인됨 — 작업을 진행합니다.',
      '거절됨',
    ]);
    expect(host.querySelectorAll('button')).toHaveLength(0);
    expect(host.querySelector('.monitor-card__percent')?.textContent).toBe('100%');
    expect(host.querySelector('.monitor-info')?.textContent).toBe("[본방] '본방' 모니터링을 시작했어요.");
  });
});
