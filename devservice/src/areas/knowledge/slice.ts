import { type ServiceContext } from '../../context.ts';
import { HttpError } from '../../http/httpUtil.ts';
import { requireUser, type RouteInput } from '../../http/routes.ts';
import type { AccountRecord } from '../../records.ts';
import type { ServiceState } from '../../state.ts';

/** Records carry their owner and team so each list shows only what the asker may see. */
export interface Scoped {
  userId: string;
  teamId: string | null;
}

export interface KnowledgeSourceRecord extends Scoped {
  id: string;
  kind: 'AUTOMATION' | 'NOTE' | 'AUDIO' | 'IMAGE' | 'FILE' | 'WORKFLOW';
  title: string;
  status: 'PENDING' | 'PROCESSING' | 'READY' | 'FAILED';
  error: string | null;
  category: string;
  cardCount: number;
  canAutomate: boolean;
  questionCount: number;
  createdAt: string;
  organized?: Organized;
  text?: string;
  input?: Record<string, unknown>;
  files?: { id: string; name: string; deleted: boolean }[];
  deleteOriginal?: boolean;
}

export interface Organized {
  category: string;
  summary: string;
  automation: { possible: boolean; trigger: string; steps: string[]; tools: string[]; confirmBefore: string[] };
  questions: string[];
  procedure: { title: string; detail: string }[];
  keyPoints: string[];
}

export interface KnowledgeCardRecord extends Scoped {
  id: string;
  title: string;
  summary: string;
  domain: string;
  source: 'note' | 'file' | 'chat' | 'seed';
  origin: string;
  isGlobal: boolean;
  folderId: string | null;
  ownerName: string;
  scope: string;
  accessRoomId: string | null;
  reviewStatus: 'pending' | 'quarantined' | 'active';
  usageCount: number;
  lastUsedAt: string | null;
  entities: string[];
  steps: string[];
  gotchas: string[];
  sourceId: string | null;
  createdAt: string;
}

export interface KnowledgeFolderRecord extends Scoped {
  id: string;
  name: string;
  /** Names from the root joined by "/". */
  path: string;
  accessLevel: 'TEAM' | 'ROOM' | 'ADMIN';
  roomId: string | null;
}

/** Taught sources, remembered cards and the folders that hold them. */
export class KnowledgeSlice {
  /** Pending steps of the processing simulation; cleared when the slice is replaced. */
  readonly timers = new Set<NodeJS.Timeout>();

  constructor(
    readonly sources: KnowledgeSourceRecord[],
    public cards: KnowledgeCardRecord[],
    public folders: KnowledgeFolderRecord[],
  ) {}
}

export const TEXT = {
  noSource: '알려준 것을 찾지 못했어요.',
  noCard: '지식을 찾지 못했어요.',
  noFolder: '폴더를 찾지 못했어요.',
  noTeam: '이 팀의 지식을 볼 수 없어요.',
  forbidden: '이 지식을 바꿀 수 없어요.',
  emptyContent: '내용을 적어 주세요.',
  emptyPath: '프로젝트 경로를 적어 주세요.',
} as const;

export const KINDS = ['AUTOMATION', 'NOTE', 'AUDIO', 'IMAGE', 'FILE', 'WORKFLOW'] as const;
export const KIND_TITLE: Record<KnowledgeSourceRecord['kind'], string> = {
  AUTOMATION: '맡긴 일',
  NOTE: '설명',
  AUDIO: '녹음',
  IMAGE: '화면',
  FILE: '파일',
  WORKFLOW: 'PC에서 한 일',
};
export const KIND_CATEGORY: Record<KnowledgeSourceRecord['kind'], string> = {
  AUTOMATION: '업무 자동화',
  NOTE: '업무 규칙',
  AUDIO: '회의·설명',
  IMAGE: '화면 사용법',
  FILE: '문서·양식',
  WORKFLOW: 'PC 작업',
};

/** The team id of a query or body, checked: a team's records are for its members only. */
export function teamOf(ctx: ServiceContext, user: AccountRecord, raw: unknown): string | null {
  if (raw === undefined || raw === null || raw === '') return null;
  if (typeof raw !== 'string' || !ctx.state.teams.isMember(raw, user.id)) throw new HttpError(403, TEXT.noTeam);
  return raw;
}

/** Personal records without "teamId"; a team's records with it, for its members only. */
export function inScope<T extends Scoped>(state: ServiceState, records: T[], input: RouteInput): T[] {
  const user = requireUser(input);
  const teamId = input.url.searchParams.get('teamId');
  if (teamId) return state.teams.isMember(teamId, user.id) ? records.filter((r) => r.teamId === teamId) : [];
  return records.filter((r) => r.teamId === null && (r.userId === user.id || isGlobal(r)));
}

export function isGlobal(record: Scoped): boolean {
  return 'isGlobal' in record && record.isGlobal === true;
}

/** A record the user may see: their own, a global one, or one of their team's. */
export function visible(ctx: ServiceContext, user: AccountRecord, record: Scoped): boolean {
  if (record.teamId) return ctx.state.teams.isMember(record.teamId, user.id);
  return record.userId === user.id || isGlobal(record);
}

export function findSource(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeSourceRecord {
  const source = ctx.state.knowledge.sources.find((s) => s.id === id);
  if (!source || !visible(ctx, user, source)) throw new HttpError(404, TEXT.noSource);
  return source;
}

export function findCard(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = ctx.state.knowledge.cards.find((c) => c.id === id);
  if (!card || !visible(ctx, user, card)) throw new HttpError(404, TEXT.noCard);
  return card;
}

export function editableCard(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = findCard(ctx, user, id);
  if (card.isGlobal) throw new HttpError(403, TEXT.forbidden);
  return card;
}

export function findFolder(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeFolderRecord {
  const folder = ctx.state.knowledge.folders.find((f) => f.id === id);
  if (!folder || !visible(ctx, user, folder)) throw new HttpError(404, TEXT.noFolder);
  return folder;
}
