import { describe, expect, it } from 'vitest';
import type { KnowledgeSource } from '../records';
import { applySourceEvent, eventToastText, readSourceEvent, sourceLine, withNewSource } from './sourceEvents';

const source = (id: string, fields: Partial<KnowledgeSource> = {}): KnowledgeSource => ({
  id,
  kind: 'NOTE',
  title: `제목 ${id}`,
  status: 'PROCESSING',
  error: null,
  category: '',
  cardCount: 0,
  createdAt: '',
  canAutomate: false,
  questionCount: 0,
  ...fields,
});

describe('progress events', () => {
  it('toasts READY and FAILED with the fallbacks a partial event needs', () => {
    const ready = readSourceEvent({ id: 'a', status: 'READY', title: '견적' })!;
    expect(eventToastText(ready)).toBe('"견적" 정리가 끝났어요. 기억한 것 0개');
    const untitled = readSourceEvent({ id: 'a', status: 'READY', cardCount: 3 })!;
    expect(eventToastText(untitled, '목록의 제목')).toBe('"목록의 제목" 정리가 끝났어요. 기억한 것 3개');
    expect(eventToastText(readSourceEvent({ id: 'a', status: 'FAILED', title: 'x' })!)).toBe('"x" 정리하지 못했어요');
    expect(eventToastText(readSourceEvent({ id: 'a', status: 'PROCESSING' })!)).toBeNull();
    expect(readSourceEvent({ status: 'READY' })).toBeNull();
  });

  it('changes only the named row, in place, and leaves the list alone for an unknown id', () => {
    const list = [source('a'), source('b')];
    const next = applySourceEvent(list, readSourceEvent({ id: 'b', status: 'FAILED', error: '읽지 못했어요' })!);
    expect(next[0]).toBe(list[0]);
    expect(next[1]).toMatchObject({ status: 'FAILED', error: '읽지 못했어요', title: '제목 b' });
    expect(applySourceEvent(list, readSourceEvent({ id: 'zz', status: 'READY' })!)).toBe(list);
  });

  it('builds the row line and puts a new source first without duplicates', () => {
    expect(sourceLine(source('a', { status: 'READY', category: '영업', cardCount: 2 }), '말로 설명하기', '방금')).toBe(
      '영업 · 기억한 것 2개 · 말로 설명하기 · 방금',
    );
    expect(sourceLine(source('a', { status: 'READY' }), '말로 설명하기', '')).toBe('기억한 것 0개 · 말로 설명하기');
    expect(sourceLine(source('a'), '녹음하기', '3분 전')).toBe('녹음하기 · 3분 전');
    expect(withNewSource([source('a'), source('b')], source('b', { title: '새' })).map((s) => s.title)).toEqual([
      '새',
      '제목 a',
    ]);
  });
});
