import { afterEach, describe, expect, it } from 'vitest';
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
    ['not JSON', 'c-1,c-2', null],
    ['not a list', '{"a":1}', null],
    ['a list with other values', '["c-1",2,null]', ['c-1']],
  ])('reads a damaged room order (%s) without failing', (_case, stored, expected) => {
    localStorage.setItem('chat-order', stored);
    expect(storage.chatOrder.get()).toEqual(expected);
  });

  it('reads an unknown panel flag as nothing stored', () => {
    localStorage.setItem('roomPanelOpen', 'yes');
    expect(storage.roomPanelOpen.get()).toBeNull();
  });
});
