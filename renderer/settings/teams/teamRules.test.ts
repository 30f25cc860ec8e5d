import { describe, expect, it } from 'vitest';
import {
  canChangeScope,
  clampPage,
  filterCapabilities,
  pagerItems,
  parseSeatCount,
  readCapabilities,
  revertScope,
  runtimeSummary,
  scopeLabel,
  splitEmails,
  usageText,
  withScope,
  SOURCES,
} from './teamRules';

it.each([
  ['a@x.io; b@x.io,, c@x.io', ['a@x.io', 'b@x.io', 'c@x.io']],
  ['a@x.io\n b@x.io\t;c@x.io', ['a@x.io', 'b@x.io', 'c@x.io']],
  ['   ', []],
  [',;,', []],
])('invitation text %j gives %j', (text, emails) => expect(splitEmails(text)).toEqual(emails));

it.each([
  ['0', null],
  ['-2', null],
  ['abc', null],
  ['', null],
  ['3.7', 3],
  [' 12 ', 12],
  ['1', 1],
])('seat count %j reads %j', (text, seats) => expect(parseSeatCount(text)).toBe(seats));

it.each([
  [
    { runtime: 'local', aiProvider: 'anthropic', model: 'claude-sonnet-5' },
    '소유자 PC에서 실행 · ANTHROPIC · claude-sonnet-5',
  ],
  [{ runtime: 'container', aiProvider: '', model: '' }, '클라우드에서 실행'],
])('environment %j is summed up as %j', (profile, text) => expect(runtimeSummary(profile)).toBe(text));

const capabilities = readCapabilities({
  total: 4,
  categories: [{ name: '문서', count: 2 }],
  items: [
    { name: '정리a', desc: 'b로 시작', category: '문서', source: 'native' },
    { name: 'Search', desc: '웹에서 찾기', category: '조사', source: 'mcp', connected: false },
    { id: 's1', kind: 'skill', name: '보고서', desc: '', category: '문서', source: 'learned', scope: 'private' },
    { id: 'k1', name: '규칙', desc: '', category: '업무', source: 'learned', scope: 'team', teamId: 't1' },
    { id: 'g1', kind: 'skill', name: '공용', desc: '', category: '업무', source: 'community', scope: 'global' },
  ],
});
const all = new Set<string>(SOURCES);

describe('capabilities filter', () => {
  it.each([
    ['ab', null, all, ['정리a']],
    ['  SEARCH ', null, all, ['Search']],
    ['', '문서', all, ['정리a', '보고서']],
    ['', null, new Set(['native', 'mcp']), ['정리a', 'Search']],
    ['없는말', null, all, []],
  ])('search %j in category %j', (search, category, sources, names) =>
    expect(filterCapabilities(capabilities.items, { search, category, sources }).map((i) => i.name)).toEqual(names),
  );
});

describe('pager', () => {
  it.each([
    [1, 3, [1, 2, 3]],
    [5, 9, [1, '…', 4, 5, 6, '…', 9]],
    [1, 9, [1, 2, '…', 9]],
    [9, 9, [1, '…', 8, 9]],
    [1, 1, [1]],
  ])('page %j of %j shows %j', (current, last, items) => expect(pagerItems(current, last)).toEqual(items));

  it('treats a page beyond the last as the last', () => {
    expect(clampPage(7, 30)).toBe(3);
    expect(clampPage(2, 0)).toBe(1);
  });
});

describe('scope', () => {
  const teams = [{ id: 't1', name: '스튜디오' }];
  it.each([
    [{ scope: 'global', teamId: null }, '전역'],
    [{ scope: 'team', teamId: 't1' }, '팀 스튜디오'],
    [{ scope: 'team', teamId: 'other' }, '팀 공유'],
    [{ scope: 'private', teamId: null }, '개인'],
  ])('%j is labelled %j', (item, label) => expect(scopeLabel(item, teams)).toBe(label));

  it('offers the menu only for a non-global item with id and kind', () => {
    expect(capabilities.items.map(canChangeScope)).toEqual([false, false, true, false, false]);
  });

  it('reverts only the failed item, and not over a later change', () => {
    const [, , skill, card] = capabilities.items;
    // B (the card) succeeds while A (the skill) is still out; then A fails.
    let list = withScope(capabilities.items, skill.key, 'team', 't1');
    list = withScope(list, card.key, 'private', null);
    const reverted = revertScope(list, skill.key, { scope: 'team', teamId: 't1' }, { scope: 'private', teamId: null });
    expect(reverted.find((i) => i.key === skill.key)?.scope).toBe('private');
    expect(reverted.find((i) => i.key === card.key)?.scope).toBe('private');
    // A later change of the same item wins over an older failure.
    const later = withScope(list, skill.key, 'private', null);
    const kept = revertScope(later, skill.key, { scope: 'team', teamId: 't1' }, { scope: 'team', teamId: 'x' });
    expect(kept.find((i) => i.key === skill.key)).toMatchObject({ scope: 'private', teamId: null });
    // Only the changed item is copied.
    expect(list[0]).toBe(capabilities.items[0]);
  });
});

it.each([
  [{ usageCount: 12, successRate: 0.917 }, '12회 · 92%'],
  [{ usageCount: 4 }, '4회'],
  [{ usageCount: 0, successRate: 1 }, ''],
  [{}, ''],
])('usage %j reads %j', (meta, text) => expect(usageText(meta)).toBe(text));
