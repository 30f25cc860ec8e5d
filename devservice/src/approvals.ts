import { randomUUID } from 'node:crypto';
import type { TasksSlice } from './areas/tasksSlice.ts';
import { nowText, type AreaContext } from './context.ts';
import type { ApprovalRecord, ApprovalStatus } from './records.ts';

export interface DecisionOutcome {
  httpStatus: number;
  ok: boolean;
  status: string;
  message: string;
}

type Decided = Exclude<ApprovalStatus, 'pending'>;

interface Waiter {
  resolve(status: Decided): void;
  timer: NodeJS.Timeout;
}

/** Open approval requests of the scripted agent and the answers to them. */
export class ApprovalDesk {
  private readonly waiters = new Map<string, Waiter>();

  constructor(private readonly ctx: AreaContext<{ tasks: TasksSlice }>) {}

  /** Raises a request for the user and resolves once it is decided or expires. */
  request(input: Omit<ApprovalRecord, 'requestId' | 'createdAt' | 'status'>): {
    record: ApprovalRecord;
    decision: Promise<Decided>;
  } {
    const record: ApprovalRecord = {
      ...input,
      requestId: `ap-${randomUUID()}`,
      createdAt: nowText(),
      status: 'pending',
    };
    this.ctx.state.tasks.approvals.set(record.requestId, record);
    const decision = new Promise<Decided>((resolve) => {
      const timer = setTimeout(() => this.close(record, 'expired'), this.ctx.timings.approvalTimeoutMs);
      this.waiters.set(record.requestId, { resolve, timer });
    });
    const { userId: _owner, ...wire } = record;
    this.ctx.broadcast.toUser(record.userId, 'approval:request', wire);
    return { record, decision };
  }

  decide(requestId: string, userId: string, approved: boolean): DecisionOutcome {
    const record = this.ctx.state.tasks.approvals.get(requestId);
    if (!record) return { httpStatus: 404, ok: false, status: 'not_found', message: '찾을 수 없는 요청이에요' };
    if (record.userId !== userId) {
      return { httpStatus: 403, ok: false, status: 'forbidden', message: '이 요청을 결정할 권한이 없어요' };
    }
    if (record.status === 'expired') {
      return { httpStatus: 409, ok: false, status: 'expired', message: '대기 시간이 지나 닫힌 요청이에요' };
    }
    if (record.status !== 'pending') {
      return { httpStatus: 409, ok: false, status: 'decided', message: '이미 다른 기기에서 결정한 요청이에요' };
    }
    const status = approved ? 'approved' : 'rejected';
    this.close(record, status);
    return { httpStatus: 200, ok: true, status, message: approved ? '승인했어요' : '거절했어요' };
  }

  /** Ends every wait without deciding (service shutdown or reset). */
  cancelAll(): void {
    for (const waiter of this.waiters.values()) clearTimeout(waiter.timer);
    this.waiters.clear();
  }

  private close(record: ApprovalRecord, status: Decided): void {
    record.status = status;
    const waiter = this.waiters.get(record.requestId);
    if (waiter) {
      clearTimeout(waiter.timer);
      this.waiters.delete(record.requestId);
      waiter.resolve(status);
    }
    this.ctx.broadcast.toUser(record.userId, 'approval:closed', {
      requestId: record.requestId,
      conversationId: record.conversationId,
      status,
    });
  }
}
