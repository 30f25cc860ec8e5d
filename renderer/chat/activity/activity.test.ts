import { describe, expect, it } from 'vitest';
import { mergeEvent, mergeEvents, readActivityEvent, type ActivityEvent } from './activityEvent';
import { foldActivities, foldFrom, formatDuration, simpleLineDiff } from './fold';
import {
  agentStatusText,
  splitKnowledgeEvents,
  splitKnowledgeFrom,
  stepIcon,
  streamHeader,
  summarize,
  visibleSteps,
} from './streamRules';

function ev(seq: number, fields: Partial<ActivityEvent> = {}): ActivityEvent {
  return { messageId: 'm', seq, kind: 'tool', summary: `s${seq}`, detail: null, ...fields };
}

describe('reading and merging events', () => {
  it('reads fields defensively', () => {
    expect(readActivityEvent({ seq: 1 })).toBeNull();
    expect(readActivityEvent({ messageId: 'm', seq: 'x' })).toBeNull();
    expect(readActivityEvent({ messageId: 'm', seq: 2, summary: 7, detail: [1], durationMs: -1, tool: null })).toEqual({
      messageId: 'm',
      seq: 2,
      kind: '',
      summary: '7',
      detail: null,
    });
  });

  it('keeps one event per seq, in seq order, whatever the arrival order', () => {
    const list = mergeEvents([], [ev(1), ev(3), ev(3), ev(2), ev(1)]);
    expect(list.map((e) => e.seq)).toEqual([1, 2, 3]);
    expect(mergeEvent(list, ev(2))).toBe(list);
  });
});

describe('folding steps', () => {
  it('pairs a start with its end; a second start of the same tool id is a further step with its own key', () => {
    const steps = foldActivities([
      ev(7, { toolId: 't', phase: 'end', detail: { output: 'ok' }, durationMs: 1500 }),
      ev(5, { toolId: 't', phase: 'start', tool: 'Bash', detail: { command: 'ls' } }),
      ev(9, { toolId: 't', phase: 'start', tool: 'Bash' }),
    ]);
    expect(steps).toHaveLength(2);
    expect(steps[0]).toMatchObject({ seq: 5, status: 'done', end: { output: 'ok' }, durationMs: 1500 });
    expect(steps[0].start).toEqual({ command: 'ls' });
    expect(steps[1].status).toBe('running');
    expect(new Set(steps.map((s) => s.key)).size).toBe(2);
  });

  it.each([
    ['end without start', ev(1, { toolId: 'x', phase: 'end', tool: 'Read', summary: '읽기' }), 'done', 'Read'],
    ['stopped tool', ev(1, { toolId: 'x', phase: 'error', summary: '중단됨' }), 'stopped', '중단됨'],
    ['failed tool', ev(1, { toolId: 'x', phase: 'error', summary: '실패' }), 'error', '실패'],
    ['note', ev(1, { kind: 'note', phase: 'done' }), 'done', 's1'],
    ['stop', ev(1, { kind: 'stop' }), 'stopped', 's1'],
    ['running note', ev(1, { kind: 'note', phase: 'start' }), 'running', 's1'],
    ['stopped without tool id', ev(1, { phase: 'error', summary: '중단됨' }), 'stopped', '중단됨'],
    ['error without tool id', ev(1, { phase: 'error' }), 'error', 's1'],
  ])('%s', (_name, event, status, summary) => {
    expect(foldActivities([event])[0]).toMatchObject({ status, summary });
  });

  it('counts no failure for a stopped step and sums durations', () => {
    const steps = foldActivities([
      ev(1, { toolId: 'a', phase: 'start' }),
      ev(2, { toolId: 'a', phase: 'error', summary: '중단됨', durationMs: 400 }),
      ev(3, { toolId: 'b', phase: 'error', durationMs: 600 }),
      ev(4, { kind: 'note' }),
    ]);
    const summary = summarize(steps);
    expect(summary).toEqual({ counted: 2, failures: 1, totalMs: 1000 });
    expect(streamHeader(summary, false, false)).toEqual({ main: '2단계 작업 · 1.0s', failures: ' · 실패 1' });
    expect(streamHeader(summary, true, true).main).toBe('멈추는 중 · 2단계');
  });

  it('extends a live fold with the same steps as a full fold, re-folding what is not an append', () => {
    const all = Array.from({ length: 40 }, (_, i) =>
      ev(i + 1, { toolId: `t${Math.ceil((i + 1) / 2) % 7}`, phase: i % 2 === 0 ? 'start' : 'end', durationMs: i }),
    );
    let list: ReturnType<typeof mergeEvent> = [];
    let fold = foldFrom(null, list);
    for (const event of all) {
      const before = fold;
      list = mergeEvent(list, event);
      fold = foldFrom(fold, list);
      expect(fold.steps).toEqual(foldActivities(list));
      // Rows that did not change keep their objects, so their drawn rows are skipped.
      if (before.steps.length > 1) expect(fold.steps[0]).toBe(before.steps[0]);
    }
    const late = mergeEvent(list, ev(0, { toolId: 't1', phase: 'end', summary: '늦음' }));
    expect(foldFrom(fold, late).steps).toEqual(foldActivities(late));
    // An old fold extended again (a render that was thrown away) is folded afresh.
    const first = foldFrom(null, [ev(1, { toolId: 'a', phase: 'start' })]);
    foldFrom(first, [...first.events, ev(2, { toolId: 'b', phase: 'start' })]);
    const other = [...first.events, ev(2, { toolId: 'b', phase: 'end', tool: 'Read' })];
    expect(foldFrom(first, other).steps).toEqual(foldActivities(other));
  });

  it('lists the last 60 of 75 steps while live, all once done', () => {
    const steps = foldActivities(Array.from({ length: 75 }, (_, i) => ev(i + 1)));
    expect(visibleSteps(steps, true)).toMatchObject({ hidden: 15 });
    expect(visibleSteps(steps, true).shown).toHaveLength(60);
    expect(visibleSteps(steps, false)).toMatchObject({ hidden: 0 });
    expect(visibleSteps(steps, false).shown).toHaveLength(75);
  });
});

describe('durations', () => {
  it.each([
    [undefined, ''],
    [Number.NaN, ''],
    [0, '0ms'],
    [999, '999ms'],
    [1000, '1.0s'],
    [1500, '1.5s'],
    [59_949, '59.9s'],
    [59_950, '1m 0s'],
    [119_500, '2m 0s'],
    [125_000, '2m 5s'],
  ])('%s ms → %j', (ms, text) => expect(formatDuration(ms)).toBe(text));
});

describe('line diff', () => {
  it.each([
    ['a\nb\nc', 'a\nx\nc', [' a', '-b', '+x', ' c']],
    ['1\n2\n3\n4\n5\n6', '1\n2\n3\nX\n5\n6', [' 2', ' 3', '-4', '+X', ' 5', ' 6']],
    ['', 'new', ['-', '+new']],
    ['same', 'same', [' same']],
    ['a\nb', 'a\nb\nc', [' a', ' b', '+c']],
  ])('%j → %j', (a, b, lines) => {
    expect(simpleLineDiff(a, b).map((l) => l.t + l.v)).toEqual(lines);
  });
});

describe('knowledge chips', () => {
  it('takes each item once across notes and leaves other notes as steps', () => {
    const k = (id: string) => ({ id, title: `t-${id}`, domain: 'd', origin: 'owner' });
    const { rest, used } = splitKnowledgeEvents([
      ev(1, { kind: 'note', detail: { knowledge: [k('a'), k('b'), 'junk'] } }),
      ev(2, { kind: 'note', detail: { knowledge: [k('a')] } }),
      ev(3, { kind: 'note', detail: { text: '메모' } }),
      ev(4),
    ]);
    expect(used.map((u) => u.id)).toEqual(['a', 'b']);
    expect(rest.map((e) => e.seq)).toEqual([3, 4]);
    expect(summarize(foldActivities(rest)).counted).toBe(1);
  });

  it('splits a growing list as a full split does, with the fold counting as summarize does', () => {
    const k = (id: string) => ({ id, title: `t-${id}`, domain: 'd', origin: 'owner' });
    const arriving = [
      ev(2, { toolId: 'a', phase: 'start' }),
      ev(1, { kind: 'note', detail: { text: '앞선 메모' } }),
      ev(3, { toolId: 'a', phase: 'end' }),
      ev(4, { kind: 'note', detail: { knowledge: [k('a')] } }),
      ev(5, { kind: 'stop' }),
      ev(6, { kind: 'note', detail: { knowledge: [k('a'), k('b')] } }),
      ev(7, { toolId: 'b', phase: 'start' }),
    ];
    let list: ReturnType<typeof mergeEvent> = [];
    let split = splitKnowledgeFrom(null, list);
    let fold = foldFrom(null, split.rest);
    for (const event of arriving) {
      const before = split;
      list = mergeEvent(list, event);
      split = splitKnowledgeFrom(split, list);
      const full = splitKnowledgeEvents(list);
      expect([split.rest, split.used]).toEqual([full.rest, full.used]);
      if (full.used.length === before.used.length) expect(split.used).toBe(before.used);
      fold = foldFrom(fold, split.rest);
      expect(fold.counted).toBe(summarize(foldActivities(split.rest)).counted);
    }
    // An old split extended again (a render that was thrown away) keeps its own items.
    const first = splitKnowledgeFrom(null, [ev(1)]);
    splitKnowledgeFrom(first, [...first.events, ev(2, { kind: 'note', detail: { knowledge: [k('x')] } })]);
    const other = [...first.events, ev(2, { kind: 'note', detail: { knowledge: [k('y')] } })];
    expect(splitKnowledgeFrom(first, other).used.map((u) => u.id)).toEqual(['y']);
  });
});

describe('icons and agent status', () => {
  it.each([
    [{ kind: 'stop', tool: 'Bash' }, 'stop'],
    [{ kind: 'tool', tool: 'browser:click' }, 'browser'],
    [{ kind: 'tool', tool: 'MultiEdit' }, 'edit'],
    [{ kind: 'tool', tool: 'toString' }, 'tool'],
    [{ kind: 'tool', tool: null }, 'tool'],
  ])('%j → %s', (step, icon) => expect(stepIcon(step)).toBe(icon));

  it.each([
    ['waking', '바네를 깨우는 중이에요'],
    ['offline', '바네가 연결되지 않아 기본 응답으로 이어가요'],
    ['ready', ''],
    [undefined, ''],
  ])('%s', (state, text) => expect(agentStatusText(state)).toBe(text));
});
