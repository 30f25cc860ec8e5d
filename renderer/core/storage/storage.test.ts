import { afterEach, describe, expect, it, vi } from 'vitest';
import { storage } from '.';

afterEach(() => localStorage.clear());

describe('storage', () => {
  it('keeps each key under its name and in its text form', () => {
    storage.selectedChatId.set('c-1');
    storage.chatOrder.set(['c-2', 'c-1']);
    storage.roomPanelOpen.set(false);
    storage.roomTabLast('root-1').set('tab-3');
    expect({ ...localStorage }).toEqual({
      selectedChatId: 'c-1',
      'chat-order': '["c-2","c-1"]',
      roomPanelOpen: '0',
      'room-tab-last:root-1': 'tab-3',
    });
    expect([storage.chatOrder.get(), storage.roomPanelOpen.get(), storage.roomTabLast('root-1').get()]).toEqual([
      ['c-2', 'c-1'],
      false,
      'tab-3',
    ]);
  });

  it.each([
    ['not JSON', 'c-1,c-2', null, true],
    ['not a list', '{"a":1}', null, true],
    ['a list with other values', '["c-1",2,null]', ['c-1'], false],
  ])('reads a damaged room order (%s) without failing', (_case, stored, expected, logged) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    localStorage.setItem('chat-order', stored);
    expect(storage.chatOrder.get()).toEqual(expected);
    expect(warn.mock.calls.map((call) => call[0])).toEqual(logged ? ['채팅 순서 복원 실패:'] : []);
    warn.mockRestore();
  });

  it('reads an unknown panel flag as nothing stored', () => {
    localStorage.setItem('roomPanelOpen', 'yes');
    expect(storage.roomPanelOpen.get()).toBeNull();
  });
});
