import { KnowledgeCardDialog } from '../knowledge';
import { ChannelSection, ChannelView, CreateChannelDialog, ReportDialog } from '../settings';
import type { ChatSlots } from './slots';

// The one place where other folders' components are plugged into the chat
// screen: import the folder's public entry and name its component here.
export const chatSlots: ChatSlots = {
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ReportDialog,
  KnowledgeCardDialog,
};
