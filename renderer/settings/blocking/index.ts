// Public entry of this folder: other folders import only from here.
export { BlockedUsersTab } from './BlockedUsersTab';
export { ReportDialog, type ReportDialogProps } from './ReportDialog';
export {
  moderationApi,
  REPORT_REASONS,
  type BlockedUser,
  type RoomMember,
  type ReportReason,
  type ReportTarget,
} from './moderationApi';
