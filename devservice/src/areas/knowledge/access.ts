import type { AreaContext } from '../../context.ts';
import { HttpError } from '../../http/httpUtil.ts';
import { requireUser, type RouteInput } from '../../http/routes.ts';
import type { AccountRecord } from '../../records.ts';
import type { TeamsSlice } from '../teams.ts';
import {
  TEXT,
  type KnowledgeCardRecord,
  type KnowledgeFolderRecord,
  type KnowledgeSlice,
  type KnowledgeSourceRecord,
  type Scoped,
} from './slice.ts';

// Who may see which knowledge records: the owner, everyone for global ones, a team's members for the team's.

/** The slices the knowledge routes read: the records, and the teams whose members share them. */
export interface KnowledgeState {
  knowledge: KnowledgeSlice;
  teams: TeamsSlice;
}

/** The team id of a query or body, checked: a team's records are for its members only. */
export function teamOf(ctx: AreaContext<KnowledgeState>, user: AccountRecord, raw: unknown): string | null {
  if (raw === undefined || raw === null || raw === '') return null;
  if (typeof raw !== 'string' || !ctx.state.teams.isMember(raw, user.id)) throw new HttpError(403, TEXT.noTeam);
  return raw;
}

/** Personal records without "teamId"; a team's records with it, for its members only. */
export function inScope<T extends Scoped>(state: KnowledgeState, records: T[], input: RouteInput): T[] {
  const user = requireUser(input);
  const teamId = input.url.searchParams.get('teamId');
  if (teamId) return state.teams.isMember(teamId, user.id) ? records.filter((r) => r.teamId === teamId) : [];
  return records.filter((r) => r.teamId === null && (r.userId === user.id || isGlobal(r)));
}

export function isGlobal(record: Scoped): boolean {
  return 'isGlobal' in record && record.isGlobal === true;
}

/** A record the user may see: their own, a global one, or one of their team's. */
export function visible(ctx: AreaContext<KnowledgeState>, user: AccountRecord, record: Scoped): boolean {
  if (record.teamId) return ctx.state.teams.isMember(record.teamId, user.id);
  return record.userId === user.id || isGlobal(record);
}

export function findSource(ctx: AreaContext<KnowledgeState>, user: AccountRecord, id: string): KnowledgeSourceRecord {
  const source = ctx.state.knowledge.sources.find((s) => s.id === id);
  if (!source || !visible(ctx, user, source)) throw new HttpError(404, TEXT.noSource);
  return source;
}

export function findCard(ctx: AreaContext<KnowledgeState>, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = ctx.state.knowledge.cards.find((c) => c.id === id);
  if (!card || !visible(ctx, user, card)) throw new HttpError(404, TEXT.noCard);
  return card;
}

export function editableCard(ctx: AreaContext<KnowledgeState>, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = findCard(ctx, user, id);
  if (card.isGlobal) throw new HttpError(403, TEXT.forbidden);
  return card;
}

export function findFolder(ctx: AreaContext<KnowledgeState>, user: AccountRecord, id: string): KnowledgeFolderRecord {
  const folder = ctx.state.knowledge.folders.find((f) => f.id === id);
  if (!folder || !visible(ctx, user, folder)) throw new HttpError(404, TEXT.noFolder);
  return folder;
}
