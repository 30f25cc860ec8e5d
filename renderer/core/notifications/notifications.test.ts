import { describe, expect, it, vi } from 'vitest';
import { toConversation, type Conversation } from '../stores/conversationRecord';
import { createNotifier, eventFrom } from './notifier';
import { badgeCount, newPeopleMessages, plainPreview } from './rules';

const room = (id: string, extra: Record<string, unknown> = {}): Conversation =>
  toConversation({ id, title: id === 'p1' ? '디자인팀' : id, type: 'CHAT', memberCount: 3, ...extra });

const ROOMS = [
  room('p1', { unreadCount: 2, pendingApprovalCount: 0 }),
  room('a1', { title: '하나', type: 'AI_ASSISTANT', unreadCount: 5, pendingApprovalCount: 2 }),
  room('t1', { title: '리서치', type: 'AI_ASSISTANT', parentId: 'a1', pendingApprovalCount: 1 }),
  room('ch', { channelId: 'c-9', unreadCount: 7, pendingApprovalCount: 4 }),
];

function setup(options: { focused?: boolean; enabled?: boolean } = {}) {
  const bridge = { show: vi.fn(async () => {}), setBadge: vi.fn(async () => {}) };
  const state = { focused: options.focused ?? false, enabled: options.enabled ?? true };
  const notifier = createNotifier({
    bridge,
    conversations: () => ROOMS,
    userId: () => 'me',
    enabled: () => state.enabled,
    focused: () => state.focused,
  });
  return { bridge, notifier, state };
}

describe('which events notify', () => {
  it.each([
    ['an approval', 'approval:request', { requestId: 'r', conversationId: 'a1', action: '메일 보내기' }, 'approval'],
    ['a finished task', 'task:completed', { taskId: 'k', conversationId: 'a1', status: 'DONE' }, 'task'],
    ['a failed task', 'task:updated', { taskId: 'k', conversationId: 'a1', status: 'FAILED' }, 'task'],
    ['a task that only moved on', 'task:updated', { taskId: 'k', conversationId: 'a1', status: 'IN_PROGRESS' }, null],
    [
      'a people-room message',
      'new_message',
      { id: 'm', conversationId: 'p1', senderId: 'u2', content: 'hi' },
      'message',
    ],
    ['my own message', 'new_message', { id: 'm', conversationId: 'p1', senderId: 'me', content: 'hi' }, null],
    [
      'an agent-room message',
      'new_message',
      { id: 'm', conversationId: 'a1', senderId: 'ai-vane', content: 'x' },
      null,
    ],
    ['an answer still being written', 'new_message', { id: 'm', conversationId: 'p1', isProgress: true }, null],
    ['a room not in the list', 'new_message', { id: 'm', conversationId: 'zz', senderId: 'u2', content: 'x' }, null],
    ['an approval without id', 'approval:request', { conversationId: 'a1' }, null],
  ])('%s', (_case, name, payload, kind) => {
    expect(eventFrom(name, payload, ROOMS, 'me')?.kind ?? null).toBe(kind);
  });
});

describe('desktop notifications', () => {
  it('tells of an approval in the unfocused window with the room name, a tab under its parent', () => {
    const { bridge, notifier } = setup();
    notifier.onEvent('approval:request', { requestId: 'r1', conversationId: 't1', action: '메일 <b>보내기</b>' });
    expect(bridge.show).toHaveBeenCalledWith('t1', '하나 › 리서치', '승인이 필요해요 · 메일 <b>보내기</b>');
    expect(notifier.targetOf('t1')).toEqual({ conversationId: 't1', taskId: null });
  });

  it('stays quiet while the window is focused or the user turned notifications off', () => {
    const focused = setup({ focused: true });
    focused.notifier.onEvent('approval:request', { requestId: 'r1', conversationId: 'a1' });
    const off = setup({ enabled: false });
    off.notifier.onEvent('new_message', { id: 'm', conversationId: 'p1', senderId: 'u2', content: 'hi' });
    expect([focused.bridge.show.mock.calls.length, off.bridge.show.mock.calls.length]).toEqual([0, 0]);
  });

  it('folds a burst into one notification per room until the window is focused again', () => {
    const { bridge, notifier } = setup();
    for (const content of ['하나', '둘', '셋']) {
      notifier.onEvent('new_message', {
        id: content,
        conversationId: 'p1',
        senderId: 'u2',
        sender: { name: '민지' },
        content,
      });
    }
    notifier.onEvent('task:completed', { taskId: 'k1', conversationId: 'a1', status: 'DONE' });
    expect(bridge.show.mock.calls).toEqual([
      ['p1', '디자인팀', '민지: 하나'],
      ['p1', '디자인팀', '민지: 둘\n외 1건이 더 있어요'],
      ['p1', '디자인팀', '민지: 셋\n외 2건이 더 있어요'],
      ['a1', '하나', '바네가 작업을 마쳤어요'],
    ]);
    expect(notifier.targetOf('a1')).toEqual({ conversationId: 'a1', taskId: 'k1' });
    notifier.onFocus();
    notifier.onEvent('new_message', { id: 'n', conversationId: 'p1', senderId: 'u2', content: '넷' });
    expect(bridge.show.mock.lastCall).toEqual(['p1', '디자인팀', '넷']);
  });

  it('keeps the badge at the room list count and sends it only when it changes', () => {
    const { bridge, notifier } = setup({ focused: true });
    notifier.onConversations(ROOMS, []);
    notifier.onConversations([...ROOMS], ROOMS);
    // p1's two unread, a1's two and t1's one pending; agent-room unread and channel rooms do not count.
    expect(badgeCount(ROOMS)).toBe(5);
    expect(bridge.setBadge.mock.calls).toEqual([[5]]);
  });
});

describe('people-room messages seen in a new room list', () => {
  const at = (iso: string, unread: number) =>
    room('p1', { unreadCount: unread, lastMessage: { content: '새 소식', createdAt: iso } });

  it('tells of a newer unread message once, and not of one a live event told already', () => {
    const told = new Map<string, number>();
    const first = newPeopleMessages([at('2027-01-03T10:00:00Z', 0)], [at('2027-01-03T10:05:00Z', 1)], told);
    expect(first).toEqual([{ kind: 'message', conversationId: 'p1', senderName: null, content: '새 소식' }]);
    told.set('p1', Date.parse('2027-01-03T10:09:00Z'));
    expect(newPeopleMessages([at('2027-01-03T10:05:00Z', 1)], [at('2027-01-03T10:09:00Z', 2)], told)).toEqual([]);
    // Read elsewhere: fewer unread is no news.
    expect(newPeopleMessages([at('2027-01-03T10:09:00Z', 2)], [at('2027-01-03T10:20:00Z', 0)], told)).toEqual([]);
  });
});

describe('plainPreview', () => {
  it('makes one line and cuts long text with an ellipsis', () => {
    expect(plainPreview('  a\n\n b\tc ')).toBe('a b c');
    const cut = plainPreview('가'.repeat(200));
    expect([cut.length, cut.endsWith('…')]).toEqual([120, true]);
  });
});
