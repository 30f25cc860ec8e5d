import { KnowledgeCardDialog } from '../knowledge';
import { ChannelSection, ChannelView, CreateChannelDialog, ReportDialog } from '../settings';
import { TaskDetail } from './approvals';
import { MembersMenu, RoomPanel, RuntimeDialog } from './members';
import { NewRoomDialog } from './newRoom';
import type { ChatSlots } from './slots';

// The one place where other folders' components are plugged into the chat
// screen: import the folder's public entry and name its component here.
export const chatSlots: ChatSlots = {
  TaskDetail,
  NewRoomDialog,
  MembersMenu,
  RoomPanel,
  RuntimeSettingsDialog: RuntimeDialog,
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ReportDialog,
  KnowledgeCardDialog,
};
