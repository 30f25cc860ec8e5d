import { useEffect, useSyncExternalStore } from 'react';
import { approvalsSnapshot, ensureApprovalHandlers, respondToApproval, subscribeApprovals } from './approvals';
import { useSocket } from '../realtime/useSocket';

/** The shared pending approvals and notices, for the approval cards. */
export function useApprovalRequests() {
  const { socket } = useSocket();
  const { pending, notices } = useSyncExternalStore(subscribeApprovals, approvalsSnapshot, approvalsSnapshot);
  useEffect(() => ensureApprovalHandlers(socket), [socket]);
  return { pending, notices, respond: respondToApproval };
}
