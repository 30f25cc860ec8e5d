import { describe, expect, it } from 'vitest';
import type { ChatListItem } from './chatListItem';
import { toChatListItem } from './chatListItem';
import { countBadge, clockTime, relativeTime } from './format';
import { toPreview } from './preview';
import { mergeOrder, moveId, restoreOrder } from './roomOrder';
import { fallbackRoom, groupClickTarget, heldOrder, navKeys, nextNavKey, roomRows } from './roomRows';
import { activityOrder, buildTabGroups } from './tabGroups';
import { toConversation } from '../../core/stores/conversationRecord';

function item(id: string, fields: Partial<ChatListItem> = {}): ChatListItem {
  return {
    id,
    name: id,
    type: 'vane',
    lastMessage: '',
    lastMessageTime: '',
    lastMessageAt: null,
    time: 0,
    unreadCount: 0,
    vaneId: null,
    channelId: null,
    parentId: null,
    tabOrder: 0,
    isWorking: false,
    pendingApprovalCount: 0,
    ...fields,
  };
}

const ids = (list: readonly { id: string }[]) => list.map((x) => x.id);

describe('toPreview', () => {
  it.each([
    ['', ''],
    ['# 제목\n본문', '제목 본문'],
    ['```js\nconst a = 1;\n```\n다음', '코드 다음'],
    ['```js\n끝나지 않은 코드', '코드'],
    ['`a_b` 값', 'a_b 값'],
    ['![그림](http://x/y.png) 설명', '이미지 설명'],
    ['[문서](https://ex.com/my_page_v2) 참고', '문서 참고'],
    ['> 인용\n> > 중첩', '인용 중첩'],
    ['- 하나\n* 둘\n+ 셋\n1. 넷\n2) 다섯', '하나 둘 셋 넷 다섯'],
    ['| a | b |\n|---|:-:|\n| 1 | 2 |', 'a b 1 2'],
    ['위\n\n---\n\n아래', '위 아래'],
    ['**굵게** *기울임* __밑줄__ _x_ ~~취소~~', '굵게 기울임 밑줄 x 취소'],
    ['user_id_map 그리고 2*3*4', 'user_id_map 그리고 2*3*4'],
    ['#태그 아님', '#태그 아님'],
  ])('%j → %j', (input, expected) => {
    expect(toPreview(input)).toBe(expected);
  });

  it('cuts long text to the maximum with an ellipsis', () => {
    expect(toPreview('가'.repeat(130))).toBe(`${'가'.repeat(119)}…`);
    expect(toPreview('abcdef', 4)).toBe('abc…');
    expect(toPreview('abcd', 4)).toBe('abcd');
  });

  it('stays fast on a very long text', () => {
    const huge = `시작 ${'**a** '.repeat(300_000)}`;
    const started = performance.now();
    expect(toPreview(huge).startsWith('시작 a a')).toBe(true);
    expect(performance.now() - started).toBeLessThan(1000);
  });
});

describe('room list item', () => {
  it('reads the record defensively', () => {
    const c = toConversation({ id: 'r1', type: 'CHAT', memberCount: 3, lastMessage: { content: '안녕' } });
    expect(toChatListItem(c)).toMatchObject({ name: '대화', type: 'group', lastMessage: '안녕', lastMessageTime: '' });
    const bad = toConversation({ id: 'r2', type: 'CHAT', memberCount: 2, lastMessageAt: 'not a time' });
    expect(toChatListItem(bad)).toMatchObject({ type: 'user', lastMessageTime: '', lastMessageAt: null, time: 0 });
    const ok = toConversation({ id: 'r3', type: 'AI_ASSISTANT', lastMessageAt: '2026-12-20T05:07:00Z' });
    expect(toChatListItem(ok).type).toBe('vane');
    expect(toChatListItem(ok).lastMessageTime).toMatch(/\d{2}:07/);
  });

  it.each([
    [0, '0'],
    [99, '99'],
    [100, '99+'],
    [150, '99+'],
  ])('badge %i → %s', (n, text) => expect(countBadge(n)).toBe(text));

  it.each([
    [null, ''],
    ['garbage', ''],
    [-30_000, '방금 전'],
    [-5 * 60_000, '5분 전'],
    [-3 * 3600_000, '3시간 전'],
    [-2 * 86_400_000, '2일 전'],
  ])('relative time %s', (offset, text) => {
    const now = Date.parse('2026-12-20T12:00:00Z');
    const value = typeof offset === 'number' ? new Date(now + offset).toISOString() : offset;
    expect(relativeTime(value, now)).toBe(text);
  });

  it('shows no time for unreadable dates', () => {
    expect(clockTime('2026-13-45')).toBe('');
  });
});

describe('activity order and tab groups', () => {
  it('sorts by the newest time of a room and its tabs, stable for ties', () => {
    const list = [
      item('a', { time: 10 }),
      item('b', { time: 20 }),
      item('c'),
      item('t1', { parentId: 'a', time: 30 }),
      item('d'),
    ];
    expect(ids(activityOrder(list, buildTabGroups(list)))).toEqual(['a', 't1', 'b', 'c', 'd']);
  });

  it('groups one level deep, tabs by tabOrder', () => {
    const list = [
      item('root'),
      item('t2', { parentId: 'root', tabOrder: 2 }),
      item('t1', { parentId: 'root', tabOrder: 1 }),
      item('deep', { parentId: 't1' }),
      item('orphan', { parentId: 'missing' }),
      item('self', { parentId: 'self' }),
    ];
    const groups = buildTabGroups(list);
    expect([...groups.keys()]).toEqual(['root']);
    expect(ids(groups.get('root') ?? [])).toEqual(['t1', 't2']);
    const rows = roomRows(list, groups, { search: '', openId: null, toggles: new Map() });
    expect(ids(rows.map((r) => r.item))).toEqual(['root', 'deep', 'orphan', 'self']);
  });
});

describe('custom order', () => {
  it('restores: missing rooms first in activity order, gone rooms skipped', () => {
    expect(restoreOrder(['x', 'b', 'gone', 'a'], ['n1', 'a', 'b', 'x', 'n2'])).toEqual(['n1', 'n2', 'x', 'b', 'a']);
  });

  it('puts new rooms in front and drops gone rooms in the same refresh', () => {
    // "b" left and "new" arrived at once: no ghost row for "b".
    expect(mergeOrder(['c', 'b', 'a'], ['new', 'a', 'c'])).toEqual({ ids: ['new', 'c', 'a'], store: true });
    expect(mergeOrder(['c', 'b', 'a'], ['a', 'c'])).toEqual({ ids: ['c', 'a'], store: false });
    const same = ['c', 'a'];
    expect(mergeOrder(same, ['a', 'c']).ids).toBe(same);
  });

  it('moves an item to the place of the target', () => {
    expect(moveId(['a', 'b', 'c', 'd'], 'a', 'c')).toEqual(['b', 'c', 'a', 'd']);
    expect(moveId(['a', 'b', 'c', 'd'], 'd', 'b')).toEqual(['a', 'd', 'b', 'c']);
  });
});

describe('group rows', () => {
  const list = [
    item('root', { name: '연구', unreadCount: 1, pendingApprovalCount: 100, time: 5, lastMessage: 'r' }),
    item('t1', { name: '자료 조사', parentId: 'root', unreadCount: 2, isWorking: true, pendingApprovalCount: 50 }),
    item('t2', { name: '정리', parentId: 'root', tabOrder: 1, unreadCount: 4, time: 9, lastMessage: 'newest' }),
    item('other', { name: '잡담' }),
    item('ch', { name: '연구 문의', channelId: 'c1' }),
  ];
  const groups = buildTabGroups(list);
  const rowOf = (search: string, openId: string | null, toggles = new Map<string, boolean>()) =>
    roomRows(list, groups, { search, openId, toggles })[0];

  it('sums badges; unread of tabs only while collapsed; newest face while collapsed', () => {
    const collapsed = rowOf('', 'other');
    expect(collapsed).toMatchObject({ expanded: false, working: true, pending: 150, unread: 7, tabCount: 3 });
    expect(collapsed.lastMessage).toBe('newest');
    const open = rowOf('', 't1');
    expect(open).toMatchObject({ expanded: true, unread: 1, lastMessage: 'r', selected: false });
    expect(ids(open.tabs)).toEqual(['t1', 't2']);
    expect(rowOf('', 't1', new Map([['root', false]])).selected).toBe(true);
  });

  it('search by a tab name keeps the root row and shows only the matching tabs', () => {
    const row = rowOf('자료', null, new Map([['root', false]]));
    expect(row.item.id).toBe('root');
    expect(row.expanded).toBe(true);
    expect(ids(row.tabs)).toEqual(['t1']);
    expect(ids(rowOf('연구', null).tabs)).toEqual(['t1', 't2']);
    expect(roomRows(list, groups, { search: '없는', openId: null, toggles: new Map() })).toEqual([]);
  });

  it.each([
    ['remembered tab', 'other', 't2', 't2'],
    ['remembered tab closed', 'other', 'gone', 'root'],
    ['open inside the group', 't1', 't2', 'root'],
  ])('click with %s', (_name, openId, remembered, target) => {
    expect(groupClickTarget('root', groups.get('root') ?? [], openId, remembered)).toBe(target);
  });
});

describe('fallback room', () => {
  const list = [item('ch', { channelId: 'c' }), item('tab', { parentId: 'x' }), item('root')];
  it.each([
    ['stored and listed', 'tab', 'tab'],
    ['stored but gone', 'left-room', 'root'],
    ['nothing stored', null, 'root'],
  ])('%s', (_name, stored, expected) => expect(fallbackRoom(list, stored)).toBe(expected));
  it('takes a tab when no root room exists', () => {
    expect(fallbackRoom([item('ch', { channelId: 'c' }), item('tab', { parentId: 'x' })], null)).toBe('tab');
    expect(fallbackRoom([], 'x')).toBeNull();
  });
});

describe('list order under a pressed pointer and the arrow keys', () => {
  const rowsOf = (list: ChatListItem[]) =>
    roomRows(list, buildTabGroups(list), { search: '', openId: 'root', toggles: new Map() });

  it('keeps the order shown at the press, with fresh records, gone rows in place and new rows last', () => {
    const held = rowsOf([item('a'), item('b'), item('c')]);
    // A send moved c to the top, b went away and d arrived.
    const live = rowsOf([item('c', { lastMessage: '새 글' }), item('a'), item('d')]);
    const shown = heldOrder(held, live);
    expect(shown.map((r) => r.item.id)).toEqual(['a', 'b', 'c', 'd']);
    expect(shown[2].lastMessage).toBe('새 글');
  });

  it('walks rows and their listed tabs in screen order', () => {
    const rows = rowsOf([item('x'), item('root'), item('t1', { parentId: 'root' }), item('y')]);
    const keys = navKeys(rows);
    expect(keys).toEqual(['x', 'root', 't1', 'y']);
    expect(
      [
        [null, 'ArrowDown'],
        ['x', 'ArrowDown'],
        ['t1', 'ArrowDown'],
        ['y', 'ArrowDown'],
        ['x', 'ArrowUp'],
        ['root', 'ArrowUp'],
        ['t1', 'Home'],
        ['x', 'End'],
        ['x', 'a'],
      ].map(([from, key]) => nextNavKey(keys, from, key!)),
    ).toEqual(['x', 'root', 'y', 'y', 'x', 'x', 'x', 'y', null]);
  });
});
