import { describe, expect, it } from 'vitest';
import { AGENT_SENDER_ID, applyUpdate, type ChatMessage } from './messageMerge';

const room = (): ChatMessage[] => [
  { id: 'a', senderId: 'u1', content: '안녕' },
  { id: 'b', senderId: AGENT_SENDER_ID, content: '', isProgress: true, isAI: true },
  { id: 'c', senderId: 'u1', content: '또' },
];

describe('applyUpdate', () => {
  it('appends a new message once, an agent one marked as such', () => {
    const list = room();
    const added = applyUpdate(list, { kind: 'new', message: { id: 'd', senderId: AGENT_SENDER_ID, content: '' } });
    expect(added.map((m) => m.id)).toEqual(['a', 'b', 'c', 'd']);
    expect(added[3].isAI).toBe(true);
    expect(list).toHaveLength(3);
    expect(applyUpdate(added, { kind: 'new', message: { id: 'a', content: '다른' } })).toBe(added);
  });

  it('replaces only the updated message, leaving the others and the old list as they were', () => {
    const list = room();
    const next = applyUpdate(list, { kind: 'update', id: 'b', content: '답', isProgress: false });
    expect(next).not.toBe(list);
    expect(next[1]).toEqual({ ...list[1], content: '답', isProgress: false });
    expect([next[0], next[2]]).toEqual([list[0], list[2]]);
    expect(next[0]).toBe(list[0]);
    expect(list[1].content).toBe('');
    expect(applyUpdate(list, { kind: 'update', id: 'x', content: '?', isProgress: false })).toBe(list);
  });
});
