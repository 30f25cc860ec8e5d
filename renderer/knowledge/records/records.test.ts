import { describe, expect, it } from 'vitest';
import { originLabel, readSourceDetail, reviewBadge, sourceLabel } from './records';
import { relativeTime } from './relativeTime';

const NOW = Date.parse('2026-03-20T12:00:00Z');
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

describe('relativeTime', () => {
  it.each([
    ['', ''],
    ['not a time', ''],
    [ago(20_000), '방금'],
    [ago(5 * MIN), '5분 전'],
    [ago(59.5 * MIN), '1시간 전'],
    [ago(23 * 60 * MIN), '23시간 전'],
    [ago(3 * 24 * 60 * MIN), '3일 전'],
    [
      ago(6.6 * 24 * 60 * MIN),
      new Intl.DateTimeFormat('ko-KR', { month: 'long', day: 'numeric' }).format(NOW - 6.6 * 24 * 60 * MIN),
    ],
    ['2026-03-05T12:00:00Z', '3월 5일'],
  ])('%s → %s', (time, expected) => expect(relativeTime(time, NOW)).toBe(expected));
});

describe('card labels', () => {
  it.each([
    ['owner', false, '내가 알려준 것'],
    ['owner', true, '공용 지식'],
    ['system', false, '공용 지식'],
    ['untrusted', false, '밖에서 읽은 것'],
    ['vane', false, '바네가 배운 것'],
    ['', false, '바네가 배운 것'],
  ])('origin %s global %s → %s', (origin, global, label) => expect(originLabel(origin, global)).toBe(label));

  it('names how a card came in and its review state', () => {
    expect(['note', 'file', 'chat', 'seed', 'x'].map(sourceLabel)).toEqual([
      '직접 입력',
      '파일에서 추출',
      '대화에서 학습',
      '실무 노하우',
      '',
    ]);
    expect(['pending', 'quarantined', 'active', ''].map(reviewBadge)).toEqual(['검토 대기', '격리됨', '', '']);
  });
});

describe('readSourceDetail', () => {
  it('reads a malformed answer without throwing and keeps only non-blank answers', () => {
    const source = readSourceDetail({
      id: 's1',
      status: 'READY',
      cardCount: 'many',
      organized: { automation: null, questions: ['a', 3, ''], procedure: [{ title: 't' }, 'x'] },
      input: { answers: { what: '일', when: '  ', extra: '값' }, corrections: 'nope' },
      cards: [{ id: 'c1' }, { title: 'no id' }],
      files: [{ id: 'f', name: 'a.pdf', deleted: true }],
    });
    expect(source).toMatchObject({
      cardCount: 0,
      organized: {
        automation: { possible: false, steps: [] },
        questions: ['a', '3'],
        procedure: [{ title: 't', detail: '' }],
      },
      answers: [
        ['what', '일'],
        ['extra', '값'],
      ],
      corrections: [],
      cards: [{ id: 'c1', reviewStatus: '' }],
      files: [{ id: 'f', name: 'a.pdf', deleted: true }],
    });
    expect(readSourceDetail({ title: 'no id' })).toBeNull();
  });
});
