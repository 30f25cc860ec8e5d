import type { ChatSlots } from '../chat';
import { KnowledgeCardDialog } from '../knowledge';
import { ChannelSection, ChannelView, CreateChannelDialog, ReportDialog } from '../settings';

// The parts of the chat screen that other areas provide.
export const chatSlots: ChatSlots = {
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ReportDialog,
  KnowledgeCardDialog,
};
