import type { AreaContext } from '../context.ts';
import { HttpError, readJsonRecord, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { isRecord, requireBoolean, requireText } from '../http/validators.ts';
import type { SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import type { RoomsSlice } from './roomsSlice.ts';
import { seedLeads, seedTaskRecords, seedWorkRequests, skillData } from './taskSeed.ts';
import { TasksSlice, type TaskRecord } from './tasksSlice.ts';

const TEXT = {
  approvedMissing: '승인 여부(approved)를 보내 주세요.',
  noTask: '작업을 찾을 수 없어요.',
  notAwaiting: '승인을 기다리는 작업이 아니에요.',
  noRequest: '이미 처리했거나 없는 요청이에요.',
  skillMissing: '실행할 기능(skill)을 보내 주세요.',
  actionFailed: '바네가 이 작업을 지금은 할 수 없어요.',
} as const;

/** The slices the tasks area reads: its own, and the rooms whose members may see a task. */
interface TasksState {
  tasks: TasksSlice;
  rooms: RoomsSlice;
}

function seedTasks(world: SeedWorld): TasksSlice {
  return new TasksSlice(seedTaskRecords(world), seedWorkRequests(), seedLeads());
}

function ownTask(ctx: AreaContext<TasksState>, userId: string, id: string): TaskRecord {
  const task = ctx.state.tasks.task(id);
  if (!task || !ctx.state.rooms.isMember(userId, task.conversationId)) throw new HttpError(404, TEXT.noTask);
  return task;
}

function taskChanged(ctx: AreaContext<unknown>, task: TaskRecord, event: 'task:updated' | 'task:completed'): void {
  ctx.broadcast.toRoom(task.conversationId, event, {
    taskId: task.id,
    conversationId: task.conversationId,
    status: task.status,
  });
}

export const tasksArea = defineArea({
  name: 'tasks',
  seed: seedTasks,
  routes: ({ ctx, approvals }: AreaDeps<TasksState>) => [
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
    ...(['approve', 'reject'] as const).map((decision) =>
      route(`POST /api/tasks/:id/${decision}`, async (input) => {
        const user = requireUser(input);
        await readJsonRecord(input.req);
        const task = ownTask(ctx, user.id, input.params.id);
        if (task.status !== 'AWAITING_APPROVAL') throw new HttpError(409, TEXT.notAwaiting);
        task.status = decision === 'approve' ? 'IN_PROGRESS' : 'CANCELLED';
        taskChanged(ctx, task, 'task:updated');
        sendJson(input.res, 200, { ok: true, status: task.status });
      }),
    ),
    route('GET /api/work-requests', (input) => {
      const user = requireUser(input);
      const status = input.url.searchParams.get('status') ?? 'pending';
      const list = ctx.state.tasks.workRequests.filter((r) => r.userId === user.id && r.status === status);
      sendJson(input.res, 200, { toApprove: list.map(({ userId: _u, status: _s, ...wire }) => wire) });
    }),
    ...(['approve', 'reject'] as const).map((decision) =>
      route(`POST /api/work-requests/:id/${decision}`, async (input) => {
        const user = requireUser(input);
        await readJsonRecord(input.req);
        const request = ctx.state.tasks.workRequests.find((r) => r.id === input.params.id && r.userId === user.id);
        if (!request || request.status !== 'pending') throw new HttpError(409, TEXT.noRequest);
        request.status = decision === 'approve' ? 'approved' : 'rejected';
        sendJson(input.res, 200, { ok: true });
      }),
    ),
    route('POST /api/workspace/data', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const skill = requireText(body, 'skill', TEXT.skillMissing);
      const taskId = typeof body.taskId === 'string' ? body.taskId : '';
      if (taskId) ownTask(ctx, user.id, taskId);
      const params = isRecord(body.params) ? body.params : {};
      ctx.state.tasks.workspaceCalls.push({ path: 'data', skill, params });
      // "agent.offline" stands for an agent that is asleep; unknown skills have nothing to say.
      if (skill === 'agent.offline') return sendJson(input.res, 200, { unavailable: true, offline: true });
      const data = skillData(skill, params, ctx.state.tasks.leads);
      sendJson(input.res, 200, data === null ? { unavailable: true, offline: false } : { data });
    }),
    route('POST /api/workspace/action', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const skill = requireText(body, 'skill', TEXT.skillMissing);
      const taskId = typeof body.taskId === 'string' ? body.taskId : '';
      if (taskId) ownTask(ctx, user.id, taskId);
      const params = isRecord(body.params) ? body.params : {};
      ctx.state.tasks.workspaceCalls.push({ path: 'action', skill, params });
      if (skill === 'leads.clear') return sendJson(input.res, 200, { ok: false, message: TEXT.actionFailed });
      if (skill === 'leads.add') {
        const name = typeof params.name === 'string' ? params.name.trim() : '';
        if (name === '') return sendJson(input.res, 400, { statusCode: 400, message: ['이름을 입력해 주세요.'] });
        const leads = ctx.state.tasks.leads;
        if (leads.some((lead) => lead.name === name)) {
          return sendJson(input.res, 200, { ok: false, message: `${name} 님은 이미 목록에 있어요.` });
        }
        leads.push({
          id: `lead-${leads.length + 1}`,
          name,
          company: '',
          stage: 'new',
          amount: 0,
          progress: 0,
          owner: '나',
          site: '',
        });
        return sendJson(input.res, 200, { ok: true, message: `${name} 님을 리드에 추가했어요.` });
      }
      sendJson(input.res, 200, { ok: true });
    }),
  ],
});
