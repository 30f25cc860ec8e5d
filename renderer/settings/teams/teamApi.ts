import { apiPath, apiRequest } from '../../core/api';
import { asFiniteNumber, asText, isRecord } from '../../core/lib';
import { readCapabilities } from './teamRules';

export type TeamRole = 'OWNER' | 'ADMIN' | 'MEMBER';

export const ROLE_LABELS: Record<TeamRole, string> = { OWNER: '소유자', ADMIN: '관리자', MEMBER: '멤버' };

/** A team as listed: the user's role in it and its seats. */
export interface TeamSummary {
  id: string;
  name: string;
  role: TeamRole;
  memberCount: number;
  seatCount: number;
  vane?: { name: string };
}

export interface TeamMember {
  userId: string;
  role: TeamRole;
  user: { name: string; email: string; avatar: string };
}

export interface RuntimeProfileSummary {
  id: string;
  name: string;
  runtime: string;
  aiProvider: string;
  model: string;
}

export interface TeamDetail {
  id: string;
  name: string;
  memberCount: number;
  seatCount: number;
  members: TeamMember[];
  inviteLink?: { url: string };
  defaultRuntimeProfileId: string | null;
  defaultRuntimeProfile?: Omit<RuntimeProfileSummary, 'id'>;
  vanes: { id: string; name: string }[];
}

export interface TeamRuntimeProfiles {
  defaultRuntimeProfileId: string | null;
  cloudOnly: boolean;
  profiles: RuntimeProfileSummary[];
}

export interface InviteResult {
  joined: string[];
  invited: string[];
  skipped: { email: string; reason: string }[];
}

export type TeamUpdate = { name: string } | { seatCount: number } | { defaultRuntimeProfileId: string | null };

export function isTeamRole(value: unknown): value is TeamRole {
  return value === 'OWNER' || value === 'ADMIN' || value === 'MEMBER';
}

/** Owners and admins manage a team. */
export function managesTeam(role: TeamRole): boolean {
  return role === 'OWNER' || role === 'ADMIN';
}

const count = (value: unknown) => Math.max(0, Math.trunc(asFiniteNumber(value) ?? 0));
const role = (value: unknown): TeamRole => (isTeamRole(value) ? value : 'MEMBER');
const texts = (value: unknown) => (Array.isArray(value) ? value.map((v) => asText(v)).filter((v) => v !== '') : []);

function readSummary(value: unknown): TeamSummary | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  const team: TeamSummary = {
    id: asText(value.id),
    name: asText(value.name),
    role: role(value.role),
    memberCount: count(value.memberCount),
    seatCount: count(value.seatCount),
  };
  if (isRecord(value.vane)) team.vane = { name: asText(value.vane.name) };
  return team;
}

function readProfile(value: unknown): RuntimeProfileSummary | null {
  if (!isRecord(value)) return null;
  return {
    id: asText(value.id),
    name: asText(value.name),
    runtime: asText(value.runtime),
    aiProvider: asText(value.aiProvider),
    model: asText(value.model),
  };
}

function readMember(value: unknown): TeamMember | null {
  if (!isRecord(value) || asText(value.userId) === '') return null;
  const user = isRecord(value.user) ? value.user : {};
  return {
    userId: asText(value.userId),
    role: role(value.role),
    user: { name: asText(user.name), email: asText(user.email), avatar: asText(user.avatar) },
  };
}

function readDetail(value: unknown): TeamDetail {
  const body = isRecord(value) ? value : {};
  const detail: TeamDetail = {
    id: asText(body.id),
    name: asText(body.name),
    memberCount: count(body.memberCount),
    seatCount: count(body.seatCount),
    members: (Array.isArray(body.members) ? body.members : []).map(readMember).filter((m) => m !== null),
    defaultRuntimeProfileId: typeof body.defaultRuntimeProfileId === 'string' ? body.defaultRuntimeProfileId : null,
    vanes: (Array.isArray(body.vanes) ? body.vanes : [])
      .filter(isRecord)
      .map((v) => ({ id: asText(v.id), name: asText(v.name) })),
  };
  if (isRecord(body.inviteLink) && asText(body.inviteLink.url) !== '')
    detail.inviteLink = { url: asText(body.inviteLink.url) };
  const profile = readProfile(body.defaultRuntimeProfile);
  if (profile) {
    const { id: _id, ...rest } = profile;
    detail.defaultRuntimeProfile = rest;
  }
  return detail;
}

function readRuntimeProfiles(value: unknown): TeamRuntimeProfiles {
  const body = isRecord(value) ? value : {};
  return {
    defaultRuntimeProfileId: typeof body.defaultRuntimeProfileId === 'string' ? body.defaultRuntimeProfileId : null,
    cloudOnly: body.cloudOnly === undefined ? true : body.cloudOnly === true,
    profiles: (Array.isArray(body.profiles) ? body.profiles : []).map(readProfile).filter((p) => p !== null),
  };
}

function readInviteResult(value: unknown): InviteResult {
  const body = isRecord(value) ? value : {};
  return {
    joined: texts(body.joined),
    invited: texts(body.invited),
    skipped: (Array.isArray(body.skipped) ? body.skipped : [])
      .filter(isRecord)
      .map((s) => ({ email: asText(s.email), reason: asText(s.reason) })),
  };
}

/** Teams of the signed-in user and their management. Answers are read defensively. */
export const teamApi = {
  list: async (signal?: AbortSignal): Promise<TeamSummary[]> => {
    const body = await apiRequest<unknown>('GET', '/teams', { signal });
    return (Array.isArray(body) ? body : []).map(readSummary).filter((t) => t !== null);
  },
  get: async (id: string, signal?: AbortSignal): Promise<TeamDetail> =>
    readDetail(await apiRequest<unknown>('GET', apiPath`/teams/${id}`, { signal })),
  create: (name: string, vaneId?: string) =>
    apiRequest<unknown>('POST', '/teams', { body: vaneId ? { name, vaneId } : { name } }),
  update: (id: string, change: TeamUpdate) => apiRequest<unknown>('PATCH', apiPath`/teams/${id}`, { body: change }),
  getTeamRuntimeProfiles: async (id: string, signal?: AbortSignal): Promise<TeamRuntimeProfiles> =>
    readRuntimeProfiles(await apiRequest<unknown>('GET', apiPath`/teams/${id}/runtime-profiles`, { signal })),
  updateMemberRole: (id: string, userId: string, newRole: TeamRole) =>
    apiRequest<unknown>('PATCH', apiPath`/teams/${id}/members/${userId}`, { body: { role: newRole } }),
  removeMember: (id: string, userId: string) => apiRequest<unknown>('DELETE', apiPath`/teams/${id}/members/${userId}`),
  inviteByEmails: async (id: string, emails: string[]): Promise<InviteResult> =>
    readInviteResult(await apiRequest<unknown>('POST', apiPath`/teams/${id}/invites`, { body: { emails } })),
};

export type ShareScope = 'private' | 'team';

function scopeBody(scope: ShareScope, teamId?: string) {
  return scope === 'team' ? { scope, teamId } : { scope };
}

/** Who may use a learned skill or a knowledge card: the user alone or one of their teams. */
export const scopeApi = {
  changeSkillScope: (id: string, scope: ShareScope, teamId?: string) =>
    apiRequest<unknown>('PATCH', apiPath`/skills/${id}/scope`, { body: scopeBody(scope, teamId) }),
  changeKnowledgeScope: (id: string, scope: ShareScope, teamId?: string) =>
    apiRequest<unknown>('PATCH', apiPath`/knowledge/${id}/scope`, { body: scopeBody(scope, teamId) }),
};

/** Everything the user's agents can do, with the scope of learned items. */
export const capabilitiesApi = {
  list: async (signal?: AbortSignal) => readCapabilities(await apiRequest<unknown>('GET', '/capabilities', { signal })),
};
