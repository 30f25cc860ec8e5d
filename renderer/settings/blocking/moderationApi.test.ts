import { expect, it } from 'vitest';
import { blockedName, buildReport, clampDetail } from './moderationApi';

it('keeps the first 500 characters counted by code point, never half an emoji', () => {
  expect(Array.from(clampDetail('가'.repeat(600)))).toHaveLength(500);
  const emoji = '😀'.repeat(501);
  const cut = clampDetail(emoji);
  expect(Array.from(cut)).toHaveLength(500);
  expect(cut).toBe('😀'.repeat(500));
  // 500 emoji are 1000 UTF-16 units: a length-based cut would have halved them.
  expect(clampDetail('😀'.repeat(500))).toBe('😀'.repeat(500));
});

it.each([
  [
    'a user from the members menu',
    { userId: 'u', conversationId: 'c' },
    'spam',
    '  ',
    { targetUserId: 'u', conversationId: 'c', reason: 'spam' },
  ],
  [
    'a message with detail',
    { userId: 'u', conversationId: 'c', messageId: 'm', messageContent: '본문' },
    'other',
    '  광고예요 ',
    { targetUserId: 'u', conversationId: 'c', reason: 'other', messageId: 'm', detail: '광고예요' },
  ],
] as const)('reports %s', (_label, target, reason, detail, report) =>
  expect(buildReport(target, reason, detail)).toEqual(report),
);

it.each([
  [{ name: '민지', email: 'm@x.io' }, '민지'],
  [{ name: '', email: 'm@x.io' }, 'm@x.io'],
  [{ name: '', email: '' }, '사용자'],
])('a blocked user %j is shown as %j', (user, name) => expect(blockedName(user)).toBe(name));
