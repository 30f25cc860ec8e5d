import { HttpError, readJsonRecord, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { requireBoolean } from '../http/validators.ts';
import type { ApprovalRecord } from '../records.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea } from './area.ts';

const TEXT = {
  approvedMissing: '승인 여부(approved)를 보내 주세요.',
  noTask: '작업을 찾을 수 없어요.',
} as const;

/** A task an agent ran in a room, with what it produced. */
export interface TaskRecord {
  id: string;
  title: string;
  status: string;
  conversationId: string;
  ownerId: string;
  report?: Record<string, unknown>;
  outputs: Record<string, unknown>[];
  createdAt: string;
}

/** Agent tasks and the approval requests raised while they run. */
export class TasksSlice {
  readonly approvals = new Map<string, ApprovalRecord>();

  constructor(readonly tasks: TaskRecord[]) {}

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

function seedTasks({ minutesAgo }: SeedWorld): TasksSlice {
  return new TasksSlice([
    {
      id: 'task-week',
      title: '이번 주 회의 일정 정리',
      status: 'DONE',
      conversationId: 'c-dal',
      ownerId: SEED_IDS.demo,
      report: {
        request: '이번 주 회의 일정 정리해 줘',
        answer: { content: '이번 주 회의는 **3건**이에요.', isProgress: false },
        changes: [],
        commands: [],
        artifacts: [],
        approvals: [],
        looked: { reads: 2, searches: 1, web: 0 },
      },
      outputs: [
        {
          id: 'out-week-calendar',
          kind: 'WEEKLY_CALENDAR',
          title: '이번 주 회의',
          data: {
            events: [
              { day: '월', time: '10:00', title: '기획' },
              { day: '수', time: '14:00', title: '디자인' },
              { day: '금', time: '16:00', title: '회고' },
            ],
          },
        },
        {
          id: 'out-week-note',
          kind: 'TEXT',
          title: '메모',
          data: { text: '회고 전에 지난 스프린트 지표를 모아 두세요.' },
        },
      ],
      createdAt: minutesAgo(94),
    },
    {
      id: 'task-report',
      title: '월간 보고서 초안',
      status: 'IN_PROGRESS',
      conversationId: 'c-dal',
      ownerId: SEED_IDS.demo,
      outputs: [],
      createdAt: minutesAgo(20),
    },
  ]);
}

export const tasksArea = defineArea({
  name: 'tasks',
  seed: seedTasks,
  routes: ({ ctx, approvals }) => [
    route('GET /api/approvals/pending', (input) => {
      const conversationId = input.url.searchParams.get('conversationId') ?? undefined;
      const pending = ctx.state.tasks.pendingApprovals(requireUser(input).id, conversationId || undefined);
      sendJson(
        input.res,
        200,
        pending.map(({ userId: _owner, ...wire }) => wire),
      );
    }),
    route('POST /api/approvals/:id/respond', async (input) => {
      const user = requireUser(input);
      const approved = requireBoolean(await readJsonRecord(input.req), 'approved', TEXT.approvedMissing);
      const { httpStatus, ...answer } = approvals.decide(input.params.id, user.id, approved);
      sendJson(input.res, httpStatus, httpStatus === 200 ? answer : { statusCode: httpStatus, ...answer });
    }),
    route('GET /api/tasks/:id', (input) => {
      const user = requireUser(input);
      const task = ctx.state.tasks.task(input.params.id);
      if (!task || !ctx.state.rooms.isMember(user.id, task.conversationId)) throw new HttpError(404, TEXT.noTask);
      const { ownerId: _owner, ...wire } = task;
      sendJson(input.res, 200, wire);
    }),
  ],
});
