import { describe, expect, it } from 'vitest';
import { composingIndexOf, decompose, hangulIndexOf, keysOf } from './hangul';
import { rememberRecent, searchRooms, switcherEntries, switcherRooms, type SwitcherRoom } from './roomSearch';
import { findMatches, keepPosition, positionLabel, stepPosition, visibleMarkdownText } from './textSearch';

describe('Hangul decomposition', () => {
  it.each([
    ['가', 'ㄱ', 'ㅏ', ''],
    ['힣', 'ㅎ', 'ㅣ', 'ㅎ'],
    ['한', 'ㅎ', 'ㅏ', 'ㄴ'],
    ['꽤', 'ㄲ', 'ㅙ', ''],
    ['닭', 'ㄷ', 'ㅏ', 'ㄺ'],
    ['없', 'ㅇ', 'ㅓ', 'ㅄ'],
  ])('%s is %s + %s + %s', (syllable, initial, medial, final) => {
    expect(decompose(syllable)).toEqual({ initial, medial, final });
  });

  it('leaves everything else alone', () => {
    for (const other of ['a', 'ㄱ', 'ㅏ', '1', ' ', '漢', '\uabff', '\ud7a4']) expect(decompose(other)).toBeNull();
  });

  it.each([
    ['한', 'ㅎㅏㄴ'],
    ['화', 'ㅎㅗㅏ'],
    ['닭', 'ㄷㅏㄹㄱ'],
    ['쌍', 'ㅆㅏㅇ'],
    ['ㄳ', 'ㄱㅅ'],
    ['x', 'x'],
  ])('%s is typed as %s', (char, keys) => {
    expect(keysOf(char)).toBe(keys);
  });
});

describe('hangulIndexOf', () => {
  it.each([
    // text, query, index
    ['하나', 'ㅎㄴ', 0],
    ['우리 하나', 'ㅎㄴ', 3],
    ['하나', 'ㅎ나', 0],
    ['하나', '하ㄴ', 0],
    // the last syllable still in composition
    ['한글', '하', 0],
    ['하나', '한', 0],
    ['화요일', '호', 0],
    ['닭갈비', '달', 0],
    ['닭갈비', '닭ㄱ', 0],
    ['design 팀', 'n ㅌ', 5],
    ['하나', 'ㅎㄷ', -1],
    ['하나', '함', -1],
    ['하', '한', -1],
    ['나하', 'ㄴㅎㄱ', -1],
    ['abc', 'bd', -1],
  ])('%s ⟵ %s at %i', (text, query, index) => {
    expect(hangulIndexOf(text, query)).toBe(index);
  });
});

describe('composingIndexOf', () => {
  it.each([
    // text, query, from, [at, length] or null
    ['주간 보고서', '보고ㅅ', 0, [3, 3]],
    // 2-beolsik shows "보곳" on the way to "보고서".
    ['주간 보고서', '보곳', 0, [3, 3]],
    ['주간 보고서', '보고서', 0, [3, 3]],
    ['보고석 보고서', '보고서', 0, [0, 3]],
    ['하나 더', '한', 0, [0, 2]],
    ['화요일', '호', 0, [0, 1]],
    ['ㅎ 하', 'ㅎ', 1, [2, 1]],
    ['보고서', '보고ㅈ', 0, null],
    ['abc abd', 'abd', 0, [4, 3]],
    ['abc', 'b', 2, null],
  ])('%s ⟵ %s from %i', (text, query, from, expected) => {
    const found = composingIndexOf(text, query, from);
    expect(found ? [found.at, found.length] : null).toEqual(expected);
  });
});

describe('finding in a room', () => {
  const msg = (id: string, content: string, agentSide = false) => ({ id, content, agentSide });

  it('counts every occurrence, newest message first, lower ones first inside a message', () => {
    const messages = [msg('1', 'deploy then Deploy'), msg('2', 'nothing'), msg('3', 'DEPLOY')];
    expect(findMatches(messages, ' deploy ')).toEqual([
      { id: '3', occurrence: 0 },
      { id: '1', occurrence: 1 },
      { id: '1', occurrence: 0 },
    ]);
    expect(findMatches(messages, '   ')).toEqual([]);
  });

  it('looks inside code and link texts of Markdown, not at its markers or addresses', () => {
    const content =
      '**굵게** 말하면\n\n```ts\nconst answer = 42;\n```\n[문서](https://example.test/secret) `inline_code`';
    const text = visibleMarkdownText(content);
    expect(text).toContain('굵게 말하면');
    expect(text).toContain('const answer = 42;');
    expect(text).toContain('문서 inline_code');
    expect(text).not.toContain('```');
    expect(text).not.toContain('example.test');
    expect(findMatches([msg('a', content, true)], 'answer')).toHaveLength(1);
    expect(findMatches([msg('a', content, true)], 'secret')).toHaveLength(0);
    // People's own text is searched as typed.
    expect(findMatches([msg('p', '**별표** 그대로')], '**별표**')).toHaveLength(1);
  });

  it('counts what a syllable being composed may still become, and only that once it is done', () => {
    const messages = [msg('1', '보고서 두 개'), msg('2', '보고 있어요'), msg('3', '보고석')];
    expect(findMatches(messages, '보고ㅅ', true).map((m) => m.id)).toEqual(['3', '1']);
    expect(findMatches(messages, '보고서', true).map((m) => m.id)).toEqual(['3', '1']);
    expect(findMatches(messages, '보고서', false).map((m) => m.id)).toEqual(['1']);
  });

  it('keeps its place when the matches change and wraps when stepping', () => {
    const before = [
      { id: 'b', occurrence: 0 },
      { id: 'a', occurrence: 0 },
    ];
    const after = [{ id: 'c', occurrence: 0 }, ...before];
    expect(keepPosition(before[1], after)).toBe(2);
    expect(keepPosition({ id: 'gone', occurrence: 0 }, after)).toBe(0);
    expect(keepPosition(null, [])).toBe(-1);
    expect(stepPosition(2, 3, 1)).toBe(0);
    expect(stepPosition(0, 3, -1)).toBe(2);
    expect(positionLabel(0, 3)).toBe('1 / 3');
    expect(positionLabel(-1, 0)).toBe('0 / 0');
  });
});

describe('room switcher', () => {
  const room = (id: string, name: string, extra: Partial<SwitcherRoom> = {}): SwitcherRoom => ({
    id,
    name,
    kind: 'group',
    agentName: '',
    parentName: '',
    ...extra,
  });
  const entries = switcherEntries([
    room('1', '디자인 회의'),
    room('2', '하나 프로젝트', { kind: 'vane', agentName: '코디' }),
    room('3', '주간 보고', { parentName: '하나 프로젝트' }),
    room('4', '김하나', { kind: 'user' }),
    room('5', 'Release'),
  ]);
  const ids = (query: string, recent: string[] = []) => searchRooms(entries, query, recent).map((e) => e.id);

  it('finds by name, initials, agent and root room, a name start first', () => {
    expect(ids('ㅎㄴ')).toEqual(['2', '4', '3']);
    expect(ids('하나')).toEqual(['2', '4', '3']);
    expect(ids('코디')).toEqual(['2']);
    expect(ids('REL')).toEqual(['5']);
    expect(ids('ㅈㄱㅂㄱ')).toEqual(['3']);
    expect(ids('없는 방')).toEqual([]);
  });

  it('puts the rooms opened last first among equals and without a query', () => {
    expect(ids('ㅎㄴ', ['4'])).toEqual(['2', '4', '3']);
    expect(ids('', ['5', '3'])).toEqual(['5', '3', '1', '2', '4']);
    expect(rememberRecent(['a', 'b', 'c'], 'c', 3)).toEqual(['c', 'a', 'b']);
    expect(rememberRecent(['a', 'b', 'c'], 'd', 3)).toEqual(['d', 'a', 'b']);
  });

  it('lists each tabbed room with its tabs and leaves channel inquiries out', () => {
    const item = (id: string, name: string, channelId: string | null = null) => ({
      id,
      name,
      type: 'vane' as const,
      channelId,
    });
    const tab = item('t', '탭 하나');
    const rooms = switcherRooms([item('r', '루트'), tab, item('c', '문의', 'ch1')], new Map([['r', [tab]]]), (id) =>
      id === 'r' ? '바네' : '',
    );
    expect(rooms.map((r) => [r.id, r.parentName, r.agentName])).toEqual([
      ['r', '', '바네'],
      ['t', '루트', ''],
    ]);
  });
});
