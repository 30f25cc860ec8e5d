import { lazyPart } from '../core/layout/lazyPart';
import { ChannelSection, ChannelView, CreateChannelDialog } from '../settings/channels';
import { TaskDetail } from './approvals';
import { MembersMenu, RoomPanel, RuntimeDialog } from './members';
import { NewRoomDialog } from './newRoom';
import type { ChatSlots, KnowledgeCardDialogProps, ReportDialogProps } from './slots';

// The one place where other folders' components are plugged into the chat
// screen: import the folder's public entry and name its component here.
// Dialogs of other areas are loaded when first opened.
export const chatSlots: ChatSlots = {
  TaskDetail,
  NewRoomDialog,
  MembersMenu,
  RoomPanel,
  RuntimeSettingsDialog: RuntimeDialog,
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ReportDialog: lazyPart<ReportDialogProps>(() => import('../settings/blocking').then((m) => m.ReportDialog), 'dialog'),
  KnowledgeCardDialog: lazyPart<KnowledgeCardDialogProps>(
    () => import('../knowledge').then((m) => m.KnowledgeCardDialog),
    'dialog',
  ),
};
