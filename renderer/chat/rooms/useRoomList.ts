import { useMemo, useState } from 'react';
import type { Conversation } from '../../core/stores/conversationRecord';
import { toChatListItem, type ChatListItem } from './chatListItem';
import { RoomOrderKeeper } from './orderKeeper';
import { activityOrder, buildTabGroups, type TabGroups } from './tabGroups';

export interface RoomList {
  items: ChatListItem[];
  byId: Map<string, ChatListItem>;
  groups: TabGroups;
  ordered: ChatListItem[];
  move: (moving: string, target: string) => void;
}

export function useRoomList(conversations: readonly Conversation[]): RoomList {
  const [keeper] = useState(() => new RoomOrderKeeper());
  const [moved, setMoved] = useState(0);
  const items = useMemo(() => conversations.map(toChatListItem), [conversations]);
  const byId = useMemo(() => new Map(items.map((item) => [item.id, item])), [items]);
  const groups = useMemo(() => buildTabGroups(items), [items]);
  const activity = useMemo(() => activityOrder(items, groups), [items, groups]);
  const activityIds = useMemo(() => activity.map((item) => item.id), [activity]);
  const ordered = useMemo(() => {
    const custom = keeper.apply(activityIds);
    if (!custom) return activity;
    return custom.map((id) => byId.get(id)).filter((item): item is ChatListItem => item !== undefined);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `moved` re-reads the keeper after a drop
  }, [keeper, activity, activityIds, byId, moved]);
  const move = (moving: string, target: string) => {
    keeper.move(
      ordered.map((item) => item.id),
      moving,
      target,
    );
    setMoved((n) => n + 1);
  };
  return { items, byId, groups, ordered, move };
}
