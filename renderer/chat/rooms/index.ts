// Public entry of this folder: other folders import only from here.
export { RoomList, type RoomListProps, type NewChatKind } from './RoomList';
export { RoomHeader, type RoomHeaderProps } from './RoomHeader';
export { RoomTabsBar } from './RoomTabsBar';
export { ContentTabStrip } from './ContentTabStrip';
export { useRoomList, type RoomList as RoomListModel } from './useRoomList';
export { useRoomTabs, type RoomTabs } from './useRoomTabs';
export { roomTabsApi, withBlocked } from './api';
export { readLastTab, rememberLastTab } from './lastTab';
export { groupClickTarget, fallbackRoom, type RoomRow } from './roomRows';
export { toChatListItem, type ChatListItem } from './chatListItem';
export { toPreview, PREVIEW_MAX } from './preview';
export { countBadge, relativeTime, clockTime } from './format';
export { mainChatTab, taskTab, openTaskTab, closeContentTab, MAIN_CHAT_TAB, type ContentTab } from './contentTabs';
export { sortTabs, type RoomTab } from './roomTabs';
