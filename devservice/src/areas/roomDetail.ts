// Creating rooms, the room's detail and metadata, leaving, e-mail invitations,
// user search and the room panel.
import { randomUUID } from 'node:crypto';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type Route } from '../http/routes.ts';
import { optionalText, requireOneOf, requireText } from '../http/validators.ts';
import { nowText, type AreaContext } from '../context.ts';
import type { AccountRecord, ConversationRecord } from '../records.ts';
import { AGENT_SENDER_ID } from '../seed.ts';
import type { RoomsSlice } from './roomsSlice.ts';
import type { SessionSlice } from './session.ts';
import type { SettingsSlice } from './settingsSlice.ts';
import type { TasksSlice } from './tasksSlice.ts';
import type { TeamsSlice } from './teams.ts';

/** The slices the room detail reads. */
export interface RoomDetailState {
  rooms: RoomsSlice;
  session: SessionSlice;
  settings: SettingsSlice;
  teams: TeamsSlice;
  tasks: TasksSlice;
}

const TEXT = {
  noConversation: '대화방을 찾을 수 없어요.',
  noAgent: '바네를 찾을 수 없어요.',
  noProfile: '실행 환경을 찾을 수 없어요.',
  badEmails: '초대할 이메일 주소(emails)를 보내 주세요.',
  badEmail: '이메일 주소가 올바르지 않아요.',
  sharedAgentRoom: '함께 쓰는 바네 대화방이라 나갈 수 없어요.',
  badMembers: '함께할 사용자(memberIds)를 확인해 주세요.',
} as const;

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const MAX_EMAILS = 50;
const SEARCH_LIMIT = 20;

function memberRoom(ctx: AreaContext<{ rooms: RoomsSlice }>, user: AccountRecord, id: string): ConversationRecord {
  const conversation = ctx.state.rooms.conversation(id);
  if (!conversation || !conversation.memberIds.includes(user.id)) throw new HttpError(404, TEXT.noConversation);
  return conversation;
}

function publicAccount(account: AccountRecord) {
  return { id: account.id, name: account.name, email: account.email, avatar: account.avatar };
}

export function roomDetailRoutes(ctx: AreaContext<RoomDetailState>): Route[] {
  return [
    route('GET /api/users/search', (input) => {
      const user = requireUser(input);
      const q = (input.url.searchParams.get('q') ?? '').trim().toLowerCase();
      const found =
        q.length < 2
          ? []
          : ctx.state.session.accounts
              .filter((a) => a.id !== user.id)
              .filter((a) => a.name.toLowerCase().includes(q) || a.email.toLowerCase().includes(q))
              .slice(0, SEARCH_LIMIT)
              .map(publicAccount);
      sendJson(input.res, 200, found);
    }),
    route('POST /api/conversations', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const type = requireOneOf(body.type, ['CHAT', 'AI_ASSISTANT'] as const, 'type');
      const base = {
        id: `c-${randomUUID().slice(0, 8)}`,
        unreadCount: 0,
        metadata: {},
        parentId: null,
        tabOrder: 0,
        isWorking: false,
        activeTaskCount: 0,
        channelId: null,
        createdAt: nowText(),
      };
      let conversation: ConversationRecord;
      if (type === 'AI_ASSISTANT') {
        const vaneId = requireText(body, 'vaneId');
        const vane = ctx.state.settings.vane(vaneId);
        if (!vane || (vane.ownerId !== user.id && !(vane.teamId && ctx.state.teams.isMember(vane.teamId, user.id)))) {
          throw new HttpError(404, TEXT.noAgent);
        }
        conversation = {
          ...base,
          title: optionalText(body, 'title') ?? '바네와 대화',
          type,
          vaneId,
          memberIds: [user.id],
        };
      } else {
        const ids = Array.isArray(body.memberIds) ? body.memberIds : [];
        if (!ids.every((id) => typeof id === 'string' && ctx.state.session.account(id))) {
          throw new HttpError(400, TEXT.badMembers);
        }
        const memberIds = [user.id, ...new Set((ids as string[]).filter((id) => id !== user.id))];
        const title = optionalText(body, 'title') ?? ctx.state.session.account(memberIds[1] ?? '')?.name ?? '새 대화방';
        conversation = { ...base, title, type, vaneId: null, memberIds };
      }
      ctx.state.rooms.conversations.push(conversation);
      sendJson(input.res, 201, { id: conversation.id, title: conversation.title, type: conversation.type });
    }),
    route('GET /api/conversations/:id', (input) => {
      const user = requireUser(input);
      const c = memberRoom(ctx, user, input.params.id);
      const members = c.memberIds.flatMap((id, i) => {
        const account = ctx.state.session.account(id);
        return account ? [{ role: i === 0 ? 'OWNER' : 'MEMBER', user: publicAccount(account) }] : [];
      });
      if (c.type === 'AI_ASSISTANT')
        members.push({ role: 'MEMBER', user: { id: AGENT_SENDER_ID, name: '바네', email: '', avatar: null } });
      const parent = c.parentId ? ctx.state.rooms.conversation(c.parentId) : undefined;
      // A tab without its own profile follows its root.
      const own = c.metadata.runtimeProfileId !== undefined;
      const inherited = parent && !own && parent.metadata.runtimeProfileId !== undefined;
      sendJson(input.res, 200, {
        id: c.id,
        title: c.title,
        type: c.type,
        vaneId: c.vaneId,
        parentId: c.parentId,
        members,
        metadata: inherited ? { ...c.metadata, runtimeProfileId: parent.metadata.runtimeProfileId } : c.metadata,
        inheritedMetadataKeys: inherited ? ['runtimeProfileId'] : [],
      });
    }),
    route('PATCH /api/conversations/:id/metadata', async (input) => {
      const user = requireUser(input);
      const c = memberRoom(ctx, user, input.params.id);
      const body = await readJsonRecord(input.req);
      const profileId = requireText(body, 'runtimeProfileId');
      if (!ctx.state.settings.profilesFor(user.id).some((p) => p.id === profileId))
        throw new HttpError(404, TEXT.noProfile);
      c.metadata = { ...c.metadata, runtimeProfileId: profileId };
      sendJson(input.res, 200, { id: c.id, metadata: c.metadata });
    }),
    route('POST /api/conversations/:id/leave', async (input) => {
      const user = requireUser(input);
      await readJsonRecord(input.req);
      const c = memberRoom(ctx, user, input.params.id);
      if (c.type === 'AI_ASSISTANT' && c.memberIds.some((id) => id !== user.id))
        throw new HttpError(409, TEXT.sharedAgentRoom);
      c.memberIds = c.memberIds.filter((id) => id !== user.id);
      sendEmpty(input.res);
    }),
    route('POST /api/conversations/:id/invite/email', async (input) => {
      const user = requireUser(input);
      const c = memberRoom(ctx, user, input.params.id);
      const body = await readJsonRecord(input.req);
      const emails = Array.isArray(body.emails) ? body.emails : null;
      if (!emails || emails.length === 0 || emails.length > MAX_EMAILS) throw new HttpError(400, TEXT.badEmails);
      if (!emails.every((e) => typeof e === 'string' && EMAIL.test(e))) throw new HttpError(400, TEXT.badEmail);
      const list = ctx.state.rooms.invitations.get(c.id) ?? [];
      for (const email of emails as string[]) if (!list.includes(email)) list.push(email);
      ctx.state.rooms.invitations.set(c.id, list);
      sendJson(input.res, 200, { invited: emails.length });
    }),
    route('GET /api/conversations/:id/panel', (input) => {
      const user = requireUser(input);
      const c = memberRoom(ctx, user, input.params.id);
      const tasks = ctx.state.tasks.tasksOf(c.id).map((t) => ({
        id: t.id,
        title: t.title,
        summary: t.summary ?? '',
        status: t.status,
        progress: t.progress ?? null,
      }));
      sendJson(input.res, 200, {
        activeTaskCount: tasks.filter((t) => t.status === 'IN_PROGRESS').length,
        tasks,
        files: ctx.state.rooms.panelFiles[c.id] ?? [],
        knowledge: ctx.state.rooms.panelKnowledge[c.id] ?? [],
      });
    }),
  ];
}
