import type { ChatSlots, KnowledgeCardDialogProps, ReportDialogProps } from '../chat';
import { lazyPart } from '../core/layout/lazyPart';
import { ChannelSection, ChannelView, CreateChannelDialog } from '../settings/channels';

// The parts of the chat screen that other areas provide. Their dialogs load when first opened.
export const chatSlots: ChatSlots = {
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ReportDialog: lazyPart<ReportDialogProps>(() => import('../settings/blocking').then((m) => m.ReportDialog), 'dialog'),
  KnowledgeCardDialog: lazyPart<KnowledgeCardDialogProps>(
    () => import('../knowledge').then((m) => m.KnowledgeCardDialog),
    'dialog',
  ),
};
