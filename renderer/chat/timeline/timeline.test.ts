import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  composeContent,
  countLines,
  isLongText,
  pastedBlock,
  removeTagQuery,
  SendGuard,
  textAfterSend,
  tagOptions,
  tagQuery,
} from './composerRules';
import {
  ANSWER_FINISHED,
  ANSWER_STARTED,
  answerAnnouncement,
  commandLine,
  commandScrollTarget,
  createShownReader,
  currentCommandIndex,
  lastCommandAbove,
  messageTime,
  progressStatusLine,
  respondingMessage,
  rowsKeeper,
  shownMessages,
} from './messageRules';

describe('long text', () => {
  it.each([
    ['', 0, false],
    ['a', 1, false],
    ['a\r\nb\rc\nd', 4, false],
    ['x'.repeat(1999), 1, false],
    ['x'.repeat(2000), 1, true],
    [Array(30).fill('l').join('\n'), 30, true],
    [Array(29).fill('l').join('\n'), 29, false],
  ])('%#: lines and long', (text, lines, long) => {
    expect(countLines(text)).toBe(lines);
    expect(isLongText(text)).toBe(long);
  });

  it('names blocks by time and count', () => {
    expect(pastedBlock('a\nb', 2, 1000)).toEqual({ id: 'paste-1000-2', text: 'a\nb', lines: 2 });
  });
});

describe('room tags', () => {
  it.each([
    ['hello @pro', 'pro'],
    ['@', ''],
    ['a@b', null],
    ['hello @pro ', null],
    ['@@x', null],
    [`@${'x'.repeat(30)}`, 'x'.repeat(30)],
    [`@${'x'.repeat(31)}`, null],
    ['줄\n@연구', '연구'],
  ])('%j → %j', (text, query) => expect(tagQuery(text)).toBe(query));

  it('offers other rooms by label, at most 12, and removes the typed query', () => {
    const rooms = [
      { id: 'open', name: 'Project' },
      { id: 'a', name: 'project A', isVane: true },
      { id: 'b', name: '' },
      ...Array.from({ length: 20 }, (_, i) => ({ id: `p${i}`, name: `PROJ ${i}` })),
    ];
    const options = tagOptions(rooms, 'open', 'pro');
    expect(options).toHaveLength(12);
    expect(options[0]).toEqual({ id: 'a', label: 'project A', isVane: true });
    expect(tagOptions(rooms, 'open', '대')).toEqual([{ id: 'b', label: '대화', isVane: false }]);
    expect(removeTagQuery('봐줘 @pro', 'pro')).toBe('봐줘 ');
  });
});

describe('sent content', () => {
  const block = (text: string) => ({ id: text, text, lines: 1 });
  it.each([
    ['  안녕  ', [], '안녕'],
    ['본문', ['첫째', '둘째'], '본문\n\n첫째\n\n둘째'],
    ['  ', ['첫째'], '첫째'],
  ])('%j with %j', (text, blocks, content) => {
    expect(composeContent(text, blocks.map(block))).toBe(content);
  });
});

describe('the field after a send', () => {
  it.each([
    ['안녕', '안녕', ''],
    ['안녕하세', '안녕하세요', ''], // the last syllable's commit never reached the field
    ['', '안녕', ''],
    ['안녕 그리고 더', '안녕', '그리고 더'],
    ['전혀 다른 글', '안녕', '전혀 다른 글'],
    ['새로 쓴 글', '', '새로 쓴 글'],
  ])('%j after sending %j keeps %j', (current, sent, kept) => {
    expect(textAfterSend(current, sent)).toBe(kept);
  });
});

describe('double-send guard', () => {
  afterEach(() => vi.useRealTimers());

  it('lets one send run at a time and the same text again only after the window', () => {
    vi.useFakeTimers();
    const guard = new SendGuard();
    expect(guard.begin('a', false, 0)).toBe(true);
    expect(guard.begin('b', false, 1)).toBe(false);
    guard.sent();
    guard.end();
    expect(guard.begin('a', false, 100)).toBe(false);
    expect(guard.begin('a', true, 100)).toBe(true);
    guard.end();
    vi.advanceTimersByTime(1000);
    expect(guard.begin('a', false, 300)).toBe(true);
    guard.failed();
    guard.end();
    expect(guard.begin('a', false, 310)).toBe(true);
  });
});

describe('messages', () => {
  const m = (id: string, senderId: string, extra: Record<string, unknown> = {}) => ({ id, senderId, ...extra });

  it('hides blocked senders and marks own, agent and agent-side messages', () => {
    const list = [
      m('1', 'me'),
      m('2', 'ai-vane', { content: 'x', aiMetadata: { inProgress: true } }),
      m('3', 'other'),
      m('4', 'blocked'),
    ];
    const agentRoom = shownMessages(list, new Set(['blocked']), 'me', true);
    expect(agentRoom.map((s) => [s.id, s.isOwn, s.isAI, s.agentSide])).toEqual([
      ['1', true, false, false],
      ['2', false, true, true],
      ['3', false, false, true],
    ]);
    expect(shownMessages(list, new Set(), 'me', false)[2].agentSide).toBe(false);
    expect(respondingMessage(agentRoom)?.id).toBe('2');
  });

  it('keeps the entry of a message that stays in place and reads a replaced or added one anew', () => {
    const read = createShownReader();
    const list = [m('1', 'me'), m('2', 'ai-vane', { content: 'a', isProgress: true }), m('3', 'other')];
    const first = read(list, new Set(), 'me', true);
    expect(read(list, new Set(), 'me', true)).toEqual(first);

    const edited = { ...list[1], content: 'ab', isProgress: false };
    const next = read([list[0], edited, list[2], m('4', 'me')], new Set(), 'me', true);
    expect(next[0]).toBe(first[0]);
    expect(next[2]).toBe(first[2]);
    expect([next[1].content, next[1].inProgress, next[3].id]).toEqual(['ab', false, '4']);

    // Another reader (another user) and a blocked sender change what is shown.
    expect(read(list, new Set(), 'other', true)[2].isOwn).toBe(true);
    expect(read(list, new Set(['other']), 'me', true).map((s) => s.id)).toEqual(['1', '2']);
    // Unblocked again, then a shorter list (a reload): every message is there, none from an older read.
    const all = read(list, new Set(), 'me', true);
    expect(all.map((s) => s.id)).toEqual(['1', '2', '3']);
    const shorter = read([list[0], edited], new Set(), 'me', true);
    expect([shorter.length, shorter[0], shorter[1].content]).toEqual([2, all[0], 'ab']);
  });

  it('keeps the rows while only texts and states change', () => {
    const row = (id: string, agentSide = true) => ({ id, agentSide });
    const first = [row('1', false), row('2')];
    const keep = rowsKeeper<{ id: string; agentSide: boolean }>();
    expect(keep(first)).toBe(first);
    expect(keep([first[0], row('2')])).toBe(first);
    for (const changed of [[row('1', false)], [row('1', false), row('3')], [row('1'), row('2')]]) {
      expect(keep(changed), JSON.stringify(changed)).toBe(changed);
    }
  });

  it.each([
    [undefined, ''],
    ['nonsense', ''],
    ['2026-12-20T05:07:00Z', /\d{2}:07/],
  ])('time of %s', (value, expected) => {
    if (typeof expected === 'string') expect(messageTime(value)).toBe(expected);
    else expect(messageTime(value)).toMatch(expected);
  });

  it.each([
    [true, '바네를 깨우는 중이에요', true, '멈추는 중이에요'],
    [false, '바네를 깨우는 중이에요', true, '바네를 깨우는 중이에요'],
    [false, '', true, '작업하고 있어요'],
    [false, '', false, '응답을 작성하고 있습니다'],
  ])('status line %#', (stopping, status, steps, text) => {
    expect(progressStatusLine(stopping, status, steps)).toBe(text);
  });
});

describe('sticky command bar', () => {
  it('takes the last command above the bar and scrolls it 40 px below the top', () => {
    const tops = [0, 300, 900];
    expect(currentCommandIndex(tops, 0)).toBe(0);
    expect(currentCommandIndex([50], 0)).toBe(-1);
    expect(currentCommandIndex(tops, 500)).toBe(1);
    expect(currentCommandIndex(tops, 880)).toBe(2);
    expect(commandScrollTarget(300)).toBe(260);
    expect(commandScrollTarget(10)).toBe(0);
    expect(commandLine('  a \n\n b\tc ')).toBe('a b c');
    // Commands in rows 1, 3 and 4 of a list; the other rows are answers.
    const offsets = [0, 0, 120, 300, 900, 1000];
    const rows = [1, 3, 4];
    for (const [listTop, scrollTop] of [
      [0, 0],
      [0, 500],
      [40, 880],
      [40, 2000],
      [10, -100],
    ]) {
      const shifted = rows.map((row) => listTop + offsets[row]);
      expect(lastCommandAbove(rows, offsets, listTop, scrollTop)).toBe(currentCommandIndex(shifted, scrollTop));
    }
  });
});

describe('answer announcements', () => {
  const answer = (id: string, inProgress: boolean) => ({ id, agentSide: true, inProgress });
  it('speaks once at the start and once at the end of a streamed answer, never per token', () => {
    const seen = new Map<string, boolean>();
    // The loaded history, an answer still streaming among it, is taken as it is.
    expect(answerAnnouncement(seen, [answer('old', false), answer('live', true)], false)).toBeNull();
    expect(answerAnnouncement(seen, [answer('old', false), answer('live', false)], true)).toBe(ANSWER_FINISHED);
    const said = [
      [answer('a', true)],
      [answer('a', true)],
      [answer('a', true)],
      [answer('a', false)],
      [answer('a', false)],
    ].map((list) => answerAnnouncement(seen, list, true));
    expect(said).toEqual([ANSWER_STARTED, null, null, ANSWER_FINISHED, null]);
    // A finished answer that arrives whole, and the user's own messages, say nothing.
    expect(
      answerAnnouncement(seen, [answer('b', false), { id: 'c', agentSide: false, inProgress: true }], true),
    ).toBeNull();
  });

  it('says the same when it passes over the entries met in the read before', () => {
    const old = answer('old', false);
    const mine = { id: 'q', agentSide: false, inProgress: false };
    const first = answer('a', true);
    const lists = [
      [old, mine],
      [old, mine, first],
      [old, mine, answer('a', true)],
      [old, mine, answer('a', false)],
      [old, mine, answer('a', false), answer('b', true)],
      // Older messages loaded: everything moves.
      [answer('older', false), old, mine, answer('a', false), answer('b', false)],
    ];
    const whole = new Map<string, boolean>();
    const passing = new Map<string, boolean>();
    let read: (typeof lists)[number] = [];
    lists.forEach((list, i) => {
      const expected = answerAnnouncement(whole, list, i > 0);
      expect(answerAnnouncement(passing, list, i > 0, read), `list ${i}`).toBe(expected);
      read = list;
    });
    expect(passing).toEqual(whole);
  });
});
