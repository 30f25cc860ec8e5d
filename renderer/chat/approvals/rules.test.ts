import { describe, expect, it } from 'vitest';
import {
  addWorkRequest,
  approvalRoomLine,
  approvalStatusLabel,
  bindingEntries,
  durationText,
  isTaskRunning,
  lookedLine,
  outputTail,
  rememberScopes,
  requestNeedsClamp,
  taskStatus,
  workRequestCategoryLine,
  workRequestList,
} from './rules';

describe('durations', () => {
  it.each([
    [-5, '0ms'],
    [999.4, '999ms'],
    [999.6, '1.0초'],
    [9500, '9.5초'],
    [9960, '10초'],
    [12_400, '12초'],
    [59_600, '1분 0초'],
    [119_700, '2분 0초'],
    [125_000, '2분 5초'],
    [Number.NaN, '0ms'],
    ['5', '0ms'],
  ])('%j ms → %s', (ms, text) => {
    expect(durationText(ms)).toBe(text);
  });
});

describe('output tail', () => {
  const lines = (n: number, width = 3) =>
    Array.from({ length: n }, (_, i) => `${i + 1}`.padStart(width, '0')).join('\n');
  it('shows 60 short lines in full and the last 60 of 100 with the note', () => {
    expect(outputTail(lines(60))).toEqual({ text: lines(60), cut: false });
    const tail = outputTail(`${lines(100)}\n`);
    expect(tail.cut).toBe(true);
    expect(tail.text.split('\n')[0]).toBe('041');
    expect(tail.text.trimEnd().split('\n')).toHaveLength(60);
  });

  it('keeps at most 6000 characters of very long lines', () => {
    const tail = outputTail('x'.repeat(10_000));
    expect(tail).toEqual({ text: 'x'.repeat(6000), cut: true });
  });
});

describe('approval cards', () => {
  const rooms = [
    { id: 'root', name: '프로젝트', parentId: null },
    { id: 'tab', name: '디자인', parentId: 'root' },
    { id: 'orphan', name: '고아 탭', parentId: 'gone' },
  ];
  it.each([
    [undefined, null],
    ['root', null],
    ['tab', '프로젝트 › 디자인'],
    ['orphan', '고아 탭'],
    ['elsewhere', '다른 대화방'],
  ])('room %s → %s (open room "root")', (id, line) => {
    expect(approvalRoomLine(id, 'root', rooms)).toBe(line);
  });

  it('offers the exact scope only with a fingerprint', () => {
    expect(rememberScopes({ argsHash: 'h1' })).toEqual({ offered: ['exact', 'action'], preset: 'exact' });
    expect(rememberScopes({})).toEqual({ offered: ['action'], preset: 'action' });
  });

  it('shows binding values of any shape as text', () => {
    expect(bindingEntries({ 수신자: 'a@b.c', 경로: { dir: '/tmp' }, n: 3 })).toEqual([
      ['수신자', 'a@b.c'],
      ['경로', '{"dir":"/tmp"}'],
      ['n', '3'],
    ]);
    expect(bindingEntries('text')).toEqual([]);
  });
});

describe('work requests', () => {
  it('reads both answer shapes, drops entries without id and keeps one of each', () => {
    const one = { id: 'w1', requesterName: '민지', action: '메일 보내기' };
    expect(workRequestList([one, one, { action: 'x' }]).map((r) => r.id)).toEqual(['w1']);
    expect(workRequestList({ toApprove: [one] })).toHaveLength(1);
    expect(workRequestList({ other: [] })).toEqual([]);
    const list = workRequestList([one]);
    expect(addWorkRequest(list, list[0])).toHaveLength(1);
    expect(addWorkRequest(list, { ...list[0], id: 'w2' }).map((r) => r.id)).toEqual(['w2', 'w1']);
  });

  it.each([
    [{ category: 'mail', categoryLabel: '메일', reason: '마감' }, '메일 · 마감'],
    [{ category: 'mail', categoryLabel: '', reason: '' }, 'mail'],
    [{ category: '', categoryLabel: '', reason: '급함' }, '급함'],
  ])('category line %j', (fields, line) => {
    expect(workRequestCategoryLine({ id: 'x', requesterName: '', action: '', ...fields })).toBe(line);
  });
});

describe('task rules', () => {
  it.each([
    ['IN_PROGRESS', 'processing'],
    ['AWAITING_APPROVAL', 'approval_required'],
    ['DONE', 'completed'],
    ['failed', 'failed'],
    ['SOMETHING', 'waiting'],
    [undefined, 'waiting'],
  ])('status %s → %s', (status, mapped) => {
    expect(taskStatus(status)).toBe(mapped);
  });

  it('runs while in progress or while its answer is being written', () => {
    expect(isTaskRunning({ status: 'IN_PROGRESS' })).toBe(true);
    expect(isTaskRunning({ status: 'DONE', report: { answer: { isProgress: true } } })).toBe(true);
    expect(isTaskRunning({ status: 'DONE', report: { answer: { isProgress: false } } })).toBe(false);
  });

  it('clamps long requests, labels approvals and joins the looked-at counts', () => {
    expect(requestNeedsClamp('a'.repeat(601))).toBe(true);
    expect(requestNeedsClamp(Array(9).fill('a').join('\n'))).toBe(true);
    expect(requestNeedsClamp(Array(8).fill('a').join('\n'))).toBe(false);
    expect(approvalStatusLabel('expired')).toBe('만료');
    expect(approvalStatusLabel('pending')).toBe('대기');
    expect(lookedLine({ reads: 3, searches: 0, web: 2 })).toBe('파일 3개 읽음 · 웹 2번');
    expect(lookedLine({ reads: 'x' })).toBe('');
  });
});
