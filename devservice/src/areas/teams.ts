import { HttpError, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import type { ServiceState } from '../state.ts';
import { defineArea } from './area.ts';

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

const TEXT = { noTeam: '팀을 찾을 수 없어요.' } as const;

/** Teams and their members. */
export class TeamsSlice {
  constructor(readonly teams: TeamRecord[]) {}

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

function seedTeams(_world: SeedWorld): TeamsSlice {
  return new TeamsSlice([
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
      inviteUrl: 'http://127.0.0.1/invite/t-studio-demo',
    },
  ]);
}

function teamVane(state: ServiceState, team: TeamRecord) {
  const vane = state.settings.vane(team.vaneIds[0] ?? null);
  return vane ? { id: vane.id, name: vane.name } : undefined;
}

export const teamsArea = defineArea({
  name: 'teams',
  seed: seedTeams,
  routes: ({ ctx }) => [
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
        vanes: team.vaneIds.flatMap((id) => {
          const vane = state.settings.vane(id);
          return vane ? [{ id: vane.id, name: vane.name }] : [];
        }),
      });
    }),
  ],
});
