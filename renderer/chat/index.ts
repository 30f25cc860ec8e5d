// The chat area's public entry, used by the app composition.
export { ChatScreen } from './ChatScreen';
export type { ChatSlots, KnowledgeCardDialogProps, ReportDialogProps } from './slots';
export { ApprovalOverlay } from './approvals';
export { forgetDraftsExcept } from './timeline';
