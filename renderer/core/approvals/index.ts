export {
  refreshPendingApprovals,
  respondToApproval,
  addNotice,
  approvalsSnapshot,
  subscribeApprovals,
  type ApprovalRequest,
  type ApprovalNotice,
  type ApprovalsSnapshot,
  type RespondOptions,
} from './approvals';
export { useApprovalRequests } from './useApprovalRequests';
