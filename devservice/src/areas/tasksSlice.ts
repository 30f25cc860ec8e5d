import type { ApprovalRecord } from '../records.ts';

/** A task an agent ran in a room, with what it produced. */
export interface TaskRecord {
  id: string;
  title: string;
  status: string;
  conversationId: string;
  ownerId: string;
  report?: Record<string, unknown>;
  outputs: Record<string, unknown>[];
  summary?: string;
  progress?: number;
  createdAt: string;
}

/** A teammate's request to run an action with the user's agent. */
export interface WorkRequestRecord {
  id: string;
  /** Whose agent would run it. */
  userId: string;
  requesterName: string | null;
  action: string;
  category: string;
  categoryLabel: string;
  reason: string;
  conversationId: string;
  status: 'pending' | 'approved' | 'rejected';
}

/** Agent tasks and the approval requests raised while they run. */
export class TasksSlice {
  readonly approvals = new Map<string, ApprovalRecord>();
  /** Every workspace data and action call, for tests that count them. */
  readonly workspaceCalls: { path: string; skill: string; params: unknown }[] = [];

  constructor(
    readonly tasks: TaskRecord[],
    readonly workRequests: WorkRequestRecord[] = [],
    readonly leads: Lead[] = [],
  ) {}

  tasksOf(conversationId: string): TaskRecord[] {
    return this.tasks.filter((t) => t.conversationId === conversationId);
  }

  pendingApprovals(userId: string, conversationId?: string): ApprovalRecord[] {
    return [...this.approvals.values()]
      .filter((a) => a.userId === userId && a.status === 'pending')
      .filter((a) => !conversationId || a.conversationId === conversationId)
      .sort((a, b) => b.createdAt.localeCompare(a.createdAt));
  }

  task(id: string): TaskRecord | undefined {
    return this.tasks.find((t) => t.id === id);
  }
}

/** A sales lead the demo workspace's skills list and add to. */
export interface Lead {
  id: string;
  name: string;
  company: string;
  stage: string;
  amount: number;
  progress: number;
  owner: string;
  site: string;
}
