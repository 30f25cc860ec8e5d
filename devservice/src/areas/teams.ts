import { randomUUID } from 'node:crypto';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { optionalText, requireOneOf, requireText } from '../http/validators.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
import type { VaneRecord } from '../records.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import type { KnowledgeSlice } from './knowledge/slice.ts';
import type { SessionSlice } from './session.ts';
import type { SettingsSlice } from './settingsSlice.ts';

export type TeamRole = 'OWNER' | 'ADMIN' | 'MEMBER';

export interface TeamRecord {
  id: string;
  name: string;
  seatCount: number;
  members: { userId: string; role: TeamRole }[];
  vaneIds: string[];
  defaultRuntimeProfileId: string | null;
  inviteUrl: string;
}

const TEXT = {
  noTeam: '팀을 찾을 수 없어요.',
  notAllowed: '이 팀을 관리할 권한이 없어요.',
  ownerOnly: '팀 소유자만 바꿀 수 있어요.',
  badSeats: '최대 인원은 1 이상의 정수여야 해요.',
  seatsBelowMembers: '최대 인원은 지금 멤버 수보다 적을 수 없어요.',
  noMember: '팀 멤버를 찾을 수 없어요.',
  ownerStays: '팀 소유자는 내보낼 수 없어요.',
  noItem: '항목을 찾을 수 없어요.',
  noAgent: '바네를 찾을 수 없어요.',
  notMemberOfTeam: '속한 팀에만 공유할 수 있어요.',
  alreadyMember: '이미 팀 멤버예요.',
  badEmail: '이메일 형식이 올바르지 않아요.',
} as const;

/** One thing the user's agents can do; learned skills and knowledge carry a scope. */
export interface CapabilityRecord {
  id?: string;
  kind?: string;
  name: string;
  desc: string;
  category: string;
  source: 'native' | 'mcp' | 'community' | 'learned';
  connected?: boolean;
  scope?: 'global' | 'team' | 'private';
  teamId?: string | null;
  meta?: { usageCount: number; successRate?: number };
}

/** Teams and their members. */
export class TeamsSlice {
  constructor(
    readonly teams: TeamRecord[],
    readonly capabilities: CapabilityRecord[] = [],
  ) {}

  team(id: string): TeamRecord | undefined {
    return this.teams.find((t) => t.id === id);
  }

  roleOf(teamId: string, userId: string): TeamRole | null {
    return this.team(teamId)?.members.find((m) => m.userId === userId)?.role ?? null;
  }

  isMember(teamId: string, userId: string): boolean {
    return this.roleOf(teamId, userId) !== null;
  }
}

/** Invitations name the web site's page, as the service's do: a link for people on other machines. */
const INVITE_BASE = 'https://orvane.ai/invite/';
const inviteUrl = (code: string) => `${INVITE_BASE}${encodeURIComponent(code)}`;

function seedTeams(_world: SeedWorld): TeamsSlice {
  return new TeamsSlice(
    [
      {
        id: SEED_IDS.team,
        name: SEED_IDS.teamName,
        seatCount: 5,
        members: [
          { userId: SEED_IDS.demo, role: 'OWNER' },
          { userId: SEED_IDS.minji, role: 'ADMIN' },
          { userId: SEED_IDS.junho, role: 'MEMBER' },
        ],
        vaneIds: [SEED_IDS.vaneDal],
        defaultRuntimeProfileId: null,
        inviteUrl: inviteUrl('t-studio-demo'),
      },
    ],
    seedCapabilities(),
  );
}

function seedCapabilities(): CapabilityRecord[] {
  return [
    { name: '웹 검색', desc: '최신 정보를 찾아 요약해요', category: '조사', source: 'native', scope: 'global' },
    { name: '맞춤법 검사', desc: '문서의 맞춤법과 띄어쓰기를 고쳐요', category: '문서', source: 'native' },
    { name: '일정 조회', desc: '캘린더에서 빈 시간을 찾아요', category: '업무', source: 'mcp', connected: true },
    { name: '공공데이터 조회', desc: '정부 공개 자료를 찾아요', category: '조사', source: 'mcp', connected: false },
    { name: '세금계산서 발행', desc: '거래처에 세금계산서를 보내요', category: '업무', source: 'community' },
    {
      id: 'skill-report',
      kind: 'skill',
      name: '주간 보고서 작성',
      desc: '한 주의 작업을 모아 보고서로 정리해요',
      category: '문서',
      source: 'learned',
      scope: 'private',
      teamId: null,
      meta: { usageCount: 12, successRate: 0.917 },
    },
    {
      id: 'skill-deploy',
      kind: 'skill',
      name: '배포 점검',
      desc: '배포 전에 확인할 일을 차례로 살펴요',
      category: '개발',
      source: 'learned',
      scope: 'team',
      teamId: SEED_IDS.team,
      meta: { usageCount: 4 },
    },
    {
      id: 'card-pricing',
      kind: 'knowledge',
      name: '가격 정책',
      desc: '요금제별 가격과 할인 규칙',
      category: '업무',
      source: 'learned',
      scope: 'private',
      teamId: null,
    },
  ];
}

/** The slices the teams area reads: members' accounts, team agents and profiles, and cards whose scope it moves. */
interface TeamsState {
  teams: TeamsSlice;
  session: SessionSlice;
  settings: SettingsSlice;
  knowledge: KnowledgeSlice;
}

function teamVane(state: { settings: SettingsSlice }, team: TeamRecord) {
  const vane = state.settings.vane(team.vaneIds[0] ?? null);
  return vane ? { id: vane.id, name: vane.name } : undefined;
}

function teamProfile(state: { settings: SettingsSlice }, team: TeamRecord) {
  const profile = state.settings.runtimeProfiles.find((p) => p.id === team.defaultRuntimeProfileId);
  return profile
    ? { name: profile.name, runtime: profile.runtime, aiProvider: 'anthropic', model: 'claude-sonnet-5' }
    : undefined;
}

/** The team when the user belongs to it; `manage` also asks for owner or admin, `own` for the owner. */
function teamFor(state: { teams: TeamsSlice }, input: RouteInput, need: 'member' | 'manage' | 'own' = 'member') {
  const user = requireUser(input);
  const team = state.teams.team(input.params.id);
  const role = team ? state.teams.roleOf(team.id, user.id) : null;
  if (!team || !role) throw new HttpError(404, TEXT.noTeam);
  if (need === 'manage' && role === 'MEMBER') throw new HttpError(403, TEXT.notAllowed);
  if (need === 'own' && role !== 'OWNER') throw new HttpError(403, TEXT.ownerOnly);
  return { user, team, role };
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export const teamsArea = defineArea({
  name: 'teams',
  seed: seedTeams,
  routes: ({ ctx }: AreaDeps<TeamsState>) => [
    route('GET /api/teams', (input) => {
      const user = requireUser(input);
      const { teams } = ctx.state;
      const mine = teams.teams.filter((t) => teams.isMember(t.id, user.id));
      sendJson(
        input.res,
        200,
        mine.map((t) => ({
          id: t.id,
          name: t.name,
          role: teams.roleOf(t.id, user.id),
          memberCount: t.members.length,
          seatCount: t.seatCount,
          vane: teamVane(ctx.state, t),
        })),
      );
    }),
    route('GET /api/teams/:id', (input) => {
      const user = requireUser(input);
      const { state } = ctx;
      const team = state.teams.team(input.params.id);
      if (!team || !state.teams.isMember(team.id, user.id)) throw new HttpError(404, TEXT.noTeam);
      sendJson(input.res, 200, {
        id: team.id,
        name: team.name,
        memberCount: team.members.length,
        seatCount: team.seatCount,
        members: team.members.map(({ userId, role }) => {
          const account = state.session.account(userId);
          return { userId, role, user: { name: account?.name ?? '', email: account?.email ?? '', avatar: null } };
        }),
        inviteLink: { url: team.inviteUrl },
        defaultRuntimeProfileId: team.defaultRuntimeProfileId,
        defaultRuntimeProfile: teamProfile(state, team),
        vanes: team.vaneIds.flatMap((id) => {
          const vane = state.settings.vane(id);
          return vane ? [{ id: vane.id, name: vane.name }] : [];
        }),
      });
    }),
    route('POST /api/teams', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const name = requireText(body, 'name');
      const { state } = ctx;
      const vaneId = optionalText(body, 'vaneId');
      const team: TeamRecord = {
        id: `t-${randomUUID().slice(0, 8)}`,
        name,
        seatCount: 5,
        members: [{ userId: user.id, role: 'OWNER' }],
        vaneIds: [],
        defaultRuntimeProfileId: null,
        inviteUrl: '',
      };
      team.inviteUrl = inviteUrl(team.id);
      let vane: VaneRecord | undefined;
      if (vaneId) {
        vane = state.settings.vane(vaneId);
        if (!vane || vane.ownerId !== user.id || vane.teamId) throw new HttpError(404, TEXT.noAgent);
      } else {
        vane = {
          id: `v-${randomUUID().slice(0, 8)}`,
          name: `${name} 바네`,
          type: 'BASIC',
          description: '',
          ownerId: user.id,
          teamId: null,
          teamName: null,
          preferredModel: '',
          status: 'stopped',
          createdAt: new Date().toISOString(),
        };
        state.settings.vanes.push(vane);
      }
      vane.teamId = team.id;
      vane.teamName = name;
      team.vaneIds.push(vane.id);
      state.teams.teams.push(team);
      sendJson(input.res, 201, { id: team.id, name: team.name });
    }),
    route('PATCH /api/teams/:id', async (input) => {
      const body = await readJsonRecord(input.req);
      const { state } = ctx;
      if ('defaultRuntimeProfileId' in body) {
        const { team } = teamFor(state, input, 'manage');
        const id = body.defaultRuntimeProfileId;
        if (id !== null && !state.settings.runtimeProfiles.some((p) => p.id === id))
          throw new HttpError(404, TEXT.noTeam);
        team.defaultRuntimeProfileId = typeof id === 'string' ? id : null;
      } else if ('seatCount' in body) {
        const { team } = teamFor(state, input, 'own');
        const seats = body.seatCount;
        if (typeof seats !== 'number' || !Number.isInteger(seats) || seats < 1) throw new HttpError(400, TEXT.badSeats);
        if (seats < team.members.length) throw new HttpError(400, TEXT.seatsBelowMembers);
        team.seatCount = seats;
      } else {
        const { team } = teamFor(state, input, 'own');
        team.name = requireText(body, 'name');
        for (const v of state.settings.vanes) if (v.teamId === team.id) v.teamName = team.name;
      }
      sendJson(input.res, 200, { ok: true });
    }),
    route('GET /api/teams/:id/runtime-profiles', (input) => {
      const { state } = ctx;
      const { team } = teamFor(state, input);
      const owner = team.members.find((m) => m.role === 'OWNER')?.userId ?? '';
      // Team agents run only in the cloud: the owner's cloud profiles are offered.
      const profiles = state.settings
        .profilesFor(owner)
        .filter((p) => p.runtime === 'container')
        .map((p) => ({ id: p.id, name: p.name, runtime: p.runtime, aiProvider: 'anthropic', model: '' }));
      sendJson(input.res, 200, { defaultRuntimeProfileId: team.defaultRuntimeProfileId, cloudOnly: true, profiles });
    }),
    route('PATCH /api/teams/:id/members/:userId', async (input) => {
      const { team } = teamFor(ctx.state, input, 'own');
      const body = await readJsonRecord(input.req);
      const role = requireOneOf(body.role, ['ADMIN', 'MEMBER'] as const, 'role');
      const member = team.members.find((m) => m.userId === input.params.userId);
      if (!member) throw new HttpError(404, TEXT.noMember);
      if (member.role === 'OWNER') throw new HttpError(400, TEXT.ownerStays);
      member.role = role;
      sendJson(input.res, 200, { ok: true });
    }),
    route('DELETE /api/teams/:id/members/:userId', (input) => {
      const { user, team, role } = teamFor(ctx.state, input);
      const target = team.members.find((m) => m.userId === input.params.userId);
      if (!target) throw new HttpError(404, TEXT.noMember);
      if (target.role === 'OWNER') throw new HttpError(400, TEXT.ownerStays);
      const leaving = target.userId === user.id;
      if (!leaving && role === 'MEMBER') throw new HttpError(403, TEXT.notAllowed);
      team.members.splice(team.members.indexOf(target), 1);
      sendEmpty(input.res);
    }),
    route('POST /api/teams/:id/invites', async (input) => {
      const { state } = ctx;
      const { team } = teamFor(state, input, 'manage');
      const body = await readJsonRecord(input.req);
      const emails = Array.isArray(body.emails) ? body.emails.filter((e): e is string => typeof e === 'string') : [];
      const joined: string[] = [];
      const invited: string[] = [];
      const skipped: { email: string; reason: string }[] = [];
      for (const email of emails) {
        const account = state.session.accounts.find((a) => a.email.toLowerCase() === email.toLowerCase());
        if (!EMAIL.test(email)) skipped.push({ email, reason: TEXT.badEmail });
        else if (account && team.members.some((m) => m.userId === account.id))
          skipped.push({ email, reason: TEXT.alreadyMember });
        else if (account) {
          team.members.push({ userId: account.id, role: 'MEMBER' });
          joined.push(email);
        } else invited.push(email);
      }
      sendJson(input.res, 200, { joined, invited, skipped });
    }),
    route('GET /api/capabilities', (input) => {
      requireUser(input);
      const items = ctx.state.teams.capabilities;
      const counts = new Map<string, number>();
      for (const item of items) counts.set(item.category, (counts.get(item.category) ?? 0) + 1);
      sendJson(input.res, 200, {
        total: items.length,
        categories: [...counts].map(([name, count]) => ({ name, count })),
        items,
      });
    }),
    ...(['skill', 'knowledge'] as const).map((kind) =>
      route(`PATCH /api/${kind === 'skill' ? 'skills' : 'knowledge'}/:id/scope`, async (input) => {
        const user = requireUser(input);
        const body = await readJsonRecord(input.req);
        const scope = requireOneOf(body.scope, ['private', 'team'] as const, 'scope');
        const teamId = scope === 'team' ? requireText(body, 'teamId') : null;
        if (teamId && !ctx.state.teams.isMember(teamId, user.id)) throw new HttpError(403, TEXT.notMemberOfTeam);
        const item = ctx.state.teams.capabilities.find(
          (c) => c.id === input.params.id && (kind === 'skill' ? c.kind === 'skill' : c.kind !== 'skill'),
        );
        // A knowledge card of the knowledge area moves with the same call.
        const card =
          kind === 'knowledge'
            ? ctx.state.knowledge.cards.find((c) => c.id === input.params.id && c.userId === user.id)
            : undefined;
        if (!item && !card) throw new HttpError(404, TEXT.noItem);
        if (item) {
          item.scope = scope;
          item.teamId = teamId;
        }
        if (card) {
          card.scope = scope === 'team' ? 'team' : 'personal';
          card.teamId = teamId;
        }
        sendJson(input.res, 200, { ok: true, scope, teamId });
      }),
    ),
  ],
});
