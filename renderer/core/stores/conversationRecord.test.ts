import { describe, expect, it } from 'vitest';
import { toConversation, toConversations } from './conversationRecord';

describe('toConversation', () => {
  it('derives a full record', () => {
    expect(
      toConversation({
        id: 'c1',
        title: '주간 보고',
        type: 'AI_ASSISTANT',
        vaneId: 'v1',
        vane: { id: 'v9', name: '리서치', teamId: null },
        channelId: 'ch1',
        unreadCount: 3,
        memberCount: 2,
        lastMessage: { content: '안녕하세요', createdAt: '2026-01-02T03:04:05Z' },
        lastMessageAt: '2020-01-01T00:00:00Z',
        metadata: { kind: 'support' },
        activeTaskCount: 1,
        parentId: 'root',
        tabOrder: 2,
        isWorking: 1,
        pendingApprovalCount: 4,
        extra: 'ignored',
      }),
    ).toEqual({
      id: 'c1',
      name: '주간 보고',
      type: 'AI_ASSISTANT',
      isVane: true,
      vaneId: 'v1',
      vane: { id: 'v9', name: '리서치', teamId: null },
      channelId: 'ch1',
      unread: 3,
      memberCount: 2,
      lastMessage: '안녕하세요',
      lastMessageAt: '2026-01-02T03:04:05Z',
      metadata: { kind: 'support' },
      activeTaskCount: 1,
      parentId: 'root',
      tabOrder: 2,
      isWorking: true,
      pendingApprovalCount: 4,
    });
  });

  it('fills the defaults of a sparse people room', () => {
    expect(toConversation({ id: 'c2', title: '', type: 'CHAT', unreadCount: 0 })).toEqual({
      id: 'c2',
      name: '대화',
      type: 'CHAT',
      isVane: false,
      vaneId: null,
      vane: null,
      channelId: null,
      unread: 0,
      memberCount: 0,
      metadata: {},
      activeTaskCount: 0,
      parentId: null,
      tabOrder: 0,
      isWorking: false,
      pendingApprovalCount: 0,
    });
  });

  it.each([
    ['vaneId from vane.id when vaneId is missing', { vane: { id: 'v7' } }, { vaneId: 'v7' }],
    [
      'numbers sent as text become 0',
      { tabOrder: '3', pendingApprovalCount: '5', unreadCount: '2' },
      { tabOrder: 0, pendingApprovalCount: 0, unread: 0 },
    ],
    [
      'lastMessageAt when the last message has no time',
      { lastMessage: { content: 'x' }, lastMessageAt: 't1' },
      { lastMessage: 'x', lastMessageAt: 't1' },
    ],
  ])('%s', (_case, fields, expected) => {
    expect(toConversation({ id: 'c', type: 'CHAT', ...fields })).toMatchObject(expected);
  });

  it('treats an absent answer as an empty list', () => {
    expect(toConversations(null)).toEqual([]);
    expect(toConversations([{ id: 'a' }, null, 'x'])).toHaveLength(1);
  });
});
