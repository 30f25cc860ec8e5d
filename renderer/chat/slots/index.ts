// Public entry of this folder: the props of the parts other areas plug into the chat screen, and of the chat
// folders' own parts that those areas' props are shaped after.
import type { ComponentType } from 'react';
import type { Conversation } from '../../core/stores/conversationRecord';

// What other areas put into the chat screen (the app's composition fills
// them). Each slot is optional: the screen works without it and shows the
// slot's place empty.

export interface ChannelSectionProps {
  search: string;
  onOpenChannel: (channelId: string) => void;
  /** Reports how many channels the section shows (the list's empty text depends on it). */
  onShownCountChange: (count: number) => void;
}

export interface ChannelViewProps {
  channelId: string;
  openConversationId: string | null;
  onOpenConversation: (conversationId: string) => void;
  onClose: () => void;
}

export interface CreateChannelDialogProps {
  onClose: () => void;
}

export interface NewRoomDialogProps {
  kind: 'people' | 'agent';
  onClose: () => void;
  /** Called with the new room; the screen reloads the list and opens it. */
  onCreated: (conversationId: string) => void;
}

export interface MembersMenuProps {
  conversation: Conversation;
  blockedUserIds: ReadonlySet<string>;
  /** After a block (true) or unblock (false): the screen updates its blocked set and reloads the history. */
  onBlockedChange: (userId: string, blocked: boolean) => void;
  /** After leaving the room: the screen opens another one. */
  onLeft: () => void;
  /** Opens the report dialog for a member (when the screen has one). */
  onReport?: (member: { userId: string; userName: string; conversationId: string }) => void;
  /** In-app navigation (the team permissions of a team agent's room). */
  onNavigate?: (path: string) => void;
}

export interface RuntimeSettingsDialogProps {
  conversation: Conversation;
  onClose: () => void;
}

export interface RoomPanelProps {
  conversation: Conversation;
  onOpenTask: (taskId: string, title?: string) => void;
  onActiveTaskCount: (count: number) => void;
  onNavigate: (path: string) => void;
  /** The panel's own close button. */
  onClose?: () => void;
}

export interface TaskDetailProps {
  taskId: string;
  conversationId: string | null;
  onNavigate: (path: string) => void;
  onStatusChange: (status: string) => void;
  onClose: () => void;
}

export interface KnowledgeCardDialogProps {
  cardId: string;
  onClose: () => void;
}

export interface ReportDialogProps {
  userId: string;
  userName: string;
  messageId: string;
  messageContent: string;
  conversationId: string;
  onClose: () => void;
}

export interface ChatSlots {
  ChannelSection?: ComponentType<ChannelSectionProps>;
  ChannelView?: ComponentType<ChannelViewProps>;
  CreateChannelDialog?: ComponentType<CreateChannelDialogProps>;
  KnowledgeCardDialog?: ComponentType<KnowledgeCardDialogProps>;
  ReportDialog?: ComponentType<ReportDialogProps>;
}
