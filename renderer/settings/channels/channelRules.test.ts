import { describe, expect, it } from 'vitest';
import { channelChanges, createEventThrottle, formFrom, parseLimit, readChannel, readCreated } from './channelRules';

const channel = readChannel({ id: 'c1', name: '문의', slug: 'desk', isActive: true })!;
const configured = readChannel({
  id: 'c2',
  name: '문의',
  slug: 'desk',
  description: '소개',
  isActive: true,
  settings: { autoRespond: true, greeting: '안녕', instructions: '', maxOpenConversations: 2 },
})!;

describe('channel settings send only what changed', () => {
  it.each([
    ['nothing', channel, {}, null],
    ['the greeting', configured, { greeting: ' 반가워요 ' }, { settings: { greeting: '반가워요' } }],
    ['a limit on a channel without one', channel, { limit: '5' }, { settings: { maxOpenConversations: 5 } }],
    ['a negative limit', configured, { limit: '-3' }, { settings: { maxOpenConversations: 0 } }],
    ['a limit of letters', configured, { limit: 'abc' }, { settings: { maxOpenConversations: 0 } }],
    [
      'auto-respond off on a channel without settings',
      channel,
      { autoRespond: false },
      { settings: { autoRespond: false } },
    ],
    ['the name, trimmed', channel, { name: ' 새 이름 ' }, { name: '새 이름' }],
    ['a spaced copy of the same name', channel, { name: ' 문의 ' }, null],
    ['the link switch', channel, { isActive: false }, { isActive: false }],
    ['the description cleared', configured, { description: '' }, { description: '' }],
  ])('%s', (_label, start, change, patch) => {
    expect(channelChanges(start, { ...formFrom(start), ...change })).toEqual(patch);
  });

  it('starts a channel without settings with auto-respond on and no limit', () => {
    expect(formFrom(channel)).toMatchObject({ autoRespond: true, limit: '0', greeting: '' });
  });
});

it.each([
  ['7', 7],
  ['2.9', 2],
  ['-3', 0],
  ['x', 0],
  ['', 0],
])('limit %j reads %j', (text, limit) => expect(parseLimit(text)).toBe(limit));

it.each([
  ['the channel itself', { id: 'c', name: 'n', slug: 's' }, 's'],
  ['wrapped as channel', { channel: { id: 'c', name: 'n', slug: 's2' } }, 's2'],
  ['without a slug', { id: 'c', name: 'n' }, null],
  ['nothing', null, null],
])('a create answer with %s', (_label, answer, slug) => expect(readCreated(answer)?.slug ?? null).toBe(slug));

it('lets one event-caused read through per 3 seconds', () => {
  let now = 0;
  const allow = createEventThrottle(3000, () => now);
  const results = [0, 1000, 2999, 3000, 3500, 6100].map((at) => {
    now = at;
    return allow();
  });
  expect(results).toEqual([true, false, false, true, false, true]);
});
