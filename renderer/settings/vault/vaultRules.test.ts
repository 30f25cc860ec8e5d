import { describe, expect, it } from 'vitest';
import {
  buildEntry,
  categoryLabel,
  deletionConfirmed,
  effectiveFilter,
  filterEntries,
  readEntry,
  vaultChips,
  type VaultDraft,
} from './vaultRules';

const draft = (change: Partial<VaultDraft>): VaultDraft => ({
  serviceName: '홈택스',
  category: 'FINANCE',
  username: '',
  password: '',
  extras: [],
  label: '',
  vaneId: '',
  ...change,
});

describe('a new vault entry', () => {
  it.each([
    ['no service name', { serviceName: '  ' }, '서비스 이름을 입력해주세요.'],
    ['an identifier of spaces only', { username: '   ' }, '아이디 또는 비밀번호를 입력해주세요.'],
    [
      'only an unnamed extra row',
      { username: '  ', extras: [{ name: ' ', value: 'x' }] },
      '저장할 정보를 하나 이상 입력해주세요.',
    ],
  ])('is refused with %s', (_label, change, error) => expect(buildEntry(draft(change))).toEqual({ error }));

  it.each([
    ['a spaced password as typed', { username: 'me', password: '  ' }, { username: 'me', password: '  ' }],
    ['an empty pin value', { username: 'me', extras: [{ name: ' pin ', value: '' }] }, { username: 'me', pin: '' }],
    [
      'a row named password over the field',
      { password: 'a', extras: [{ name: 'password', value: 'b' }] },
      { password: 'b' },
    ],
  ])('sends %s', (_label, change, secrets) => {
    const built = buildEntry(draft(change));
    expect('entry' in built && built.entry.secrets).toEqual(secrets);
  });

  it('leaves out an empty note and a personal place', () => {
    const built = buildEntry(draft({ username: 'me', label: '  ' }));
    expect(built).toEqual({ entry: { category: 'FINANCE', serviceName: '홈택스', secrets: { username: 'me' } } });
    const team = buildEntry(draft({ username: 'me', label: ' 회사 ', vaneId: 'v1' }));
    expect('entry' in team && team.entry).toMatchObject({ label: '회사', vaneId: 'v1' });
  });
});

describe('vault chips', () => {
  const personal = readEntry({ id: '1', serviceName: 'a', category: 'EMAIL', scope: 'personal', password: 'leak' })!;
  const team = readEntry({
    id: '2',
    serviceName: 'b',
    category: 'X',
    scope: 'team',
    teamId: 't1',
    teamName: '스튜디오',
  })!;

  it('never keeps a field the list should not carry', () => {
    expect(Object.keys(personal)).not.toContain('password');
    expect(categoryLabel(team.category)).toBe('기타');
  });

  it('shows chips only for two groups or more', () => {
    expect(vaultChips([personal])).toEqual([]);
    expect(vaultChips([personal, team]).map((c) => c.label)).toEqual(['전체', '개인', '스튜디오']);
  });

  it('falls back to all when the chosen team group is gone', () => {
    const chips = vaultChips([personal, team]);
    expect(filterEntries([personal, team], effectiveFilter('team:t1', chips))).toEqual([team]);
    // The team's last entry deleted: no chips, and the personal entry is shown again.
    const after = vaultChips([personal]);
    expect(effectiveFilter('team:t1', after)).toBe('all');
    expect(filterEntries([personal], effectiveFilter('team:t1', after))).toEqual([personal]);
  });
});

it.each([
  ['삭제', true],
  ['  삭제 ', true],
  ['삭 제', false],
  ['delete', false],
  ['', false],
])('the confirmation %j enables deletion: %j', (typed, ok) => expect(deletionConfirmed(typed)).toBe(ok));
