import { useEffect, useMemo, useState } from 'react';
import { storage } from '../../core/storage';
import type { Conversation } from '../../core/stores/conversationRecord';
import { isSwitcherKey } from './keys';
import { rememberRecent, switcherRooms, type ListedRoom } from './roomSearch';
import { RoomSwitcher } from './RoomSwitcher';

export interface RoomSwitcherHostProps {
  /** The room list's rows in its own order, and the tabs of each tabbed room. */
  ordered: readonly ListedRoom[];
  groups: ReadonlyMap<string, readonly ListedRoom[]>;
  conversations: readonly Conversation[];
  userId: string | null;
  openId: string | null;
  onOpen: (id: string) => void;
}

/**
 * Ctrl+K anywhere on the chat screen. Its open state lives here, so opening it
 * and typing re-draw the switcher alone, not the room list and the room.
 */
export function RoomSwitcherHost({ ordered, groups, conversations, userId, openId, onOpen }: RoomSwitcherHostProps) {
  const [open, setOpen] = useState(false);

  // The rooms opened last lead the switcher, per user.
  useEffect(() => {
    if (!userId || !openId) return;
    const key = storage.recentRooms(userId);
    key.set(rememberRecent(key.get() ?? [], openId));
  }, [openId, userId]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSwitcherKey(event)) return;
      event.preventDefault();
      setOpen((v) => !v);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  const rooms = useMemo(() => {
    if (!open) return [];
    const agents = new Map(conversations.map((c) => [c.id, c.isVane ? (c.vane?.name ?? '') : '']));
    return switcherRooms(ordered, groups, (id) => agents.get(id) ?? '');
  }, [open, ordered, groups, conversations]);
  const recent = useMemo(() => (open && userId ? (storage.recentRooms(userId).get() ?? []) : []), [open, userId]);

  if (!open) return null;
  return (
    <RoomSwitcher
      rooms={rooms}
      recent={recent}
      onOpen={(id) => {
        setOpen(false);
        onOpen(id);
      }}
      onClose={() => setOpen(false)}
    />
  );
}
