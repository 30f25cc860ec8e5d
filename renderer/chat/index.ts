// The chat area's public entry, used by the app composition.
export { ChatScreen, type ChatScreenProps } from './ChatScreen';
export type { ChatSlots, KnowledgeCardDialogProps, ReportDialogProps } from './slots';
export { ApprovalOverlay } from './approvals';
export { forgetDraftsExcept } from './timeline';
