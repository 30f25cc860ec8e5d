import { randomUUID } from 'node:crypto';
import { nowText, type ServiceContext } from '../context.ts';
import { HttpError, MESSAGES, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
import { isRecord, optionalText, requireOneOf, requireText } from '../http/validators.ts';
import type { AccountRecord } from '../records.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import type { ServiceState } from '../state.ts';
import { defineArea } from './area.ts';

/** Records carry their owner and team so each list shows only what the asker may see. */
interface Scoped {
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

const TEXT = {
  noSource: '알려준 것을 찾지 못했어요.',
  noCard: '지식을 찾지 못했어요.',
  noFolder: '폴더를 찾지 못했어요.',
  noTeam: '이 팀의 지식을 볼 수 없어요.',
  forbidden: '이 지식을 바꿀 수 없어요.',
  emptyContent: '내용을 적어 주세요.',
  emptyPath: '프로젝트 경로를 적어 주세요.',
} as const;

const KINDS = ['AUTOMATION', 'NOTE', 'AUDIO', 'IMAGE', 'FILE', 'WORKFLOW'] as const;
const KIND_TITLE: Record<KnowledgeSourceRecord['kind'], string> = {
  AUTOMATION: '맡긴 일',
  NOTE: '설명',
  AUDIO: '녹음',
  IMAGE: '화면',
  FILE: '파일',
  WORKFLOW: 'PC에서 한 일',
};
const KIND_CATEGORY: Record<KnowledgeSourceRecord['kind'], string> = {
  AUTOMATION: '업무 자동화',
  NOTE: '업무 규칙',
  AUDIO: '회의·설명',
  IMAGE: '화면 사용법',
  FILE: '문서·양식',
  WORKFLOW: 'PC 작업',
};

/** The team id of a query or body, checked: a team's records are for its members only. */
function teamOf(ctx: ServiceContext, user: AccountRecord, raw: unknown): string | null {
  if (raw === undefined || raw === null || raw === '') return null;
  if (typeof raw !== 'string' || !ctx.state.teams.isMember(raw, user.id)) throw new HttpError(403, TEXT.noTeam);
  return raw;
}

/** Personal records without "teamId"; a team's records with it, for its members only. */
function inScope<T extends Scoped>(state: ServiceState, records: T[], input: RouteInput): T[] {
  const user = requireUser(input);
  const teamId = input.url.searchParams.get('teamId');
  if (teamId) return state.teams.isMember(teamId, user.id) ? records.filter((r) => r.teamId === teamId) : [];
  return records.filter((r) => r.teamId === null && (r.userId === user.id || isGlobal(r)));
}

function isGlobal(record: Scoped): boolean {
  return 'isGlobal' in record && record.isGlobal === true;
}

/** A record the user may see: their own, a global one, or one of their team's. */
function visible(ctx: ServiceContext, user: AccountRecord, record: Scoped): boolean {
  if (record.teamId) return ctx.state.teams.isMember(record.teamId, user.id);
  return record.userId === user.id || isGlobal(record);
}

function findSource(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeSourceRecord {
  const source = ctx.state.knowledge.sources.find((s) => s.id === id);
  if (!source || !visible(ctx, user, source)) throw new HttpError(404, TEXT.noSource);
  return source;
}

function findCard(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = ctx.state.knowledge.cards.find((c) => c.id === id);
  if (!card || !visible(ctx, user, card)) throw new HttpError(404, TEXT.noCard);
  return card;
}

function editableCard(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeCardRecord {
  const card = findCard(ctx, user, id);
  if (card.isGlobal) throw new HttpError(403, TEXT.forbidden);
  return card;
}

function findFolder(ctx: ServiceContext, user: AccountRecord, id: string): KnowledgeFolderRecord {
  const folder = ctx.state.knowledge.folders.find((f) => f.id === id);
  if (!folder || !visible(ctx, user, folder)) throw new HttpError(404, TEXT.noFolder);
  return folder;
}

const clip = (text: string, max: number) => (text.length > max ? `${text.slice(0, max - 1)}…` : text);
const texts = (value: unknown) => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);
const answersOf = (input: unknown): Record<string, string> => {
  const answers = isRecord(input) && isRecord(input.answers) ? input.answers : {};
  return Object.fromEntries(Object.entries(answers).filter((e): e is [string, string] => typeof e[1] === 'string'));
};

interface Taught {
  kind: KnowledgeSourceRecord['kind'];
  title: string;
  text?: string;
  input?: Record<string, unknown>;
  fileNames?: string[];
  corrections?: string[];
}

/** A canned organised understanding around what was posted. */
export function organize(taught: Taught): Organized {
  const answers = answersOf(taught.input);
  const note = isRecord(taught.input) && typeof taught.input.note === 'string' ? taught.input.note : '';
  const timeline = isRecord(taught.input) && Array.isArray(taught.input.timeline) ? taught.input.timeline : [];
  const about = answers.what || taught.text || note || taught.title;
  const steps = answers.steps
    ? answers.steps
        .split(/→|\n/)
        .map((s) => s.trim())
        .filter(Boolean)
    : timeline
        .filter(isRecord)
        .slice(0, 12)
        .map(
          (e) =>
            `${[e.app, e.window].filter((v) => typeof v === 'string' && v).join(' · ')}에서 ${e.kind === 'click' ? '클릭' : '이동'}`,
        );
  const possible = taught.kind === 'AUTOMATION' || taught.kind === 'WORKFLOW';
  const corrections = taught.corrections ?? [];
  return {
    category: KIND_CATEGORY[taught.kind],
    summary: `${clip(about, 200)}${taught.fileNames?.length ? ` (자료 ${taught.fileNames.length}개를 함께 읽었어요.)` : ''}${
      corrections.length ? ` 바로잡아 준 내용 ${corrections.length}건을 반영했어요.` : ''
    }`,
    automation: {
      possible,
      trigger: possible ? answers.when || `${clip(taught.title, 30)} 해 줘` : '',
      steps: possible ? steps : [],
      tools: answers.where ? [answers.where] : [],
      confirmBefore: answers.confirm ? [answers.confirm] : possible ? ['제출하기 전에 내용 확인받기'] : [],
    },
    questions: corrections.length ? [] : ['이 일은 얼마나 자주 하나요?', '결과는 누구에게 알려야 하나요?'],
    procedure: (steps.length ? steps : ['자료 확인', '정리해서 기억하기']).map((title, i) => ({
      title,
      detail: i === 0 ? '처음 단계예요.' : '',
    })),
    keyPoints: [clip(about, 80)],
  };
}

/** Records the taught source and moves it PENDING → PROCESSING → READY, telling the owner each time. */
function scheduleProcessing(ctx: ServiceContext, source: KnowledgeSourceRecord, user: AccountRecord): void {
  const slice = ctx.state.knowledge;
  const announce = (): void =>
    ctx.broadcast.toUser(source.userId, 'knowledge:source', {
      id: source.id,
      status: source.status,
      error: source.error,
      title: source.title,
      cardCount: source.cardCount,
    });
  const later = (step: () => void): void => {
    const timer = setTimeout(() => {
      slice.timers.delete(timer);
      // A reset replaced the state, or the source was deleted meanwhile.
      if (ctx.state.knowledge !== slice || !slice.sources.includes(source)) return;
      step();
    }, ctx.timings.knowledgeDelayMs);
    timer.unref();
    slice.timers.add(timer);
  };
  later(() => {
    source.status = 'PROCESSING';
    announce();
    later(() => {
      const corrections = texts(source.input?.corrections);
      const organized = organize({
        kind: source.kind,
        title: source.title,
        text: source.text,
        input: source.input,
        fileNames: source.files?.map((f) => f.name),
        corrections,
      });
      slice.cards = slice.cards.filter((c) => c.sourceId !== source.id);
      const made = [organized.summary, ...organized.keyPoints].slice(0, 2).map((summary, i) =>
        newCard(user, source.teamId, {
          title: i === 0 ? source.title : `${source.title} · 꼭 기억할 것`,
          summary,
          domain: organized.category,
          sourceId: source.id,
          steps: i === 0 ? organized.procedure.map((p) => p.title) : [],
          // The second card waits for the user's review.
          reviewStatus: i === 0 ? 'active' : 'pending',
          entities: [KIND_TITLE[source.kind]],
        }),
      );
      slice.cards.push(...made);
      Object.assign(source, {
        status: 'READY',
        error: null,
        organized,
        category: organized.category,
        cardCount: made.length,
        canAutomate: organized.automation.possible,
        questionCount: organized.questions.length,
      });
      if (source.deleteOriginal) for (const file of source.files ?? []) file.deleted = true;
      announce();
    });
  });
}

function newCard(
  user: AccountRecord,
  teamId: string | null,
  fields: Partial<KnowledgeCardRecord> & Pick<KnowledgeCardRecord, 'title' | 'summary' | 'domain'>,
): KnowledgeCardRecord {
  return {
    id: `kc-${randomUUID()}`,
    userId: user.id,
    teamId,
    source: 'note',
    origin: 'owner',
    isGlobal: false,
    folderId: null,
    ownerName: user.name,
    scope: teamId ? 'team' : 'personal',
    accessRoomId: null,
    reviewStatus: 'active',
    usageCount: 0,
    lastUsedAt: null,
    entities: [],
    steps: [],
    gotchas: [],
    sourceId: null,
    createdAt: nowText(),
    ...fields,
  };
}

function listFields(source: KnowledgeSourceRecord) {
  const { organized: _o, text: _t, input: _i, files: _f, deleteOriginal: _d, userId: _u, ...list } = source;
  return list;
}

function fullSource(ctx: ServiceContext, source: KnowledgeSourceRecord) {
  return {
    ...listFields(source),
    ...(source.status === 'READY' && source.organized ? { organized: source.organized } : {}),
    ...(source.text !== undefined ? { text: source.text } : {}),
    ...(source.input !== undefined ? { input: source.input } : {}),
    files: source.files ?? [],
    cards: ctx.state.knowledge.cards
      .filter((c) => c.sourceId === source.id)
      .map(({ id, title, summary, steps, gotchas, reviewStatus, usageCount }) => ({
        id,
        title,
        summary,
        steps,
        gotchas,
        reviewStatus,
        usageCount,
      })),
  };
}

function categoriesOf(cards: KnowledgeCardRecord[]) {
  const byDomain = new Map<string, KnowledgeCardRecord[]>();
  for (const card of cards) byDomain.set(card.domain, [...(byDomain.get(card.domain) ?? []), card]);
  const mine = (c: KnowledgeCardRecord) => c.origin === 'owner';
  const learned = (c: KnowledgeCardRecord) => !c.isGlobal && c.origin !== 'owner' && c.origin !== 'system';
  return {
    totals: {
      all: cards.length,
      mine: cards.filter(mine).length,
      learned: cards.filter(learned).length,
      shared: cards.filter((c) => c.isGlobal).length,
      pendingReview: cards.filter((c) => c.reviewStatus !== 'active').length,
    },
    categories: [...byDomain].map(([name, list]) => ({
      key: name,
      name,
      count: list.length,
      mine: list.filter(mine).length,
      learned: list.filter(learned).length,
      howTo: list.filter((c) => c.steps.length > 0).length,
      recent: list
        .slice(-3)
        .reverse()
        .map(({ id, title }) => ({ id, title })),
    })),
  };
}

function structureOf(cards: KnowledgeCardRecord[], folders: KnowledgeFolderRecord[]) {
  const domains = [...new Set(cards.map((c) => c.domain))].map((name) => {
    const list = cards.filter((c) => c.domain === name);
    const entities = new Map<string, number>();
    for (const card of list) for (const e of card.entities) entities.set(e, (entities.get(e) ?? 0) + 1);
    return {
      name,
      count: list.length,
      lastAt:
        list
          .map((c) => c.createdAt)
          .sort()
          .at(-1) ?? null,
      folders: folders
        .map((f) => ({
          id: f.id,
          path: f.path,
          accessLevel: f.accessLevel,
          count: list.filter((c) => c.folderId === f.id).length,
        }))
        .filter((f) => f.count > 0),
      unfiledCount: list.filter((c) => c.folderId === null).length,
      entities: [...entities].map(([entity, count]) => ({ name: entity, count })),
    };
  });
  domains.sort((a, b) => b.count - a.count);
  return { domains, cardCount: cards.length, folderCount: folders.length };
}

function seedKnowledge({ minutesAgo }: SeedWorld): KnowledgeSlice {
  const { demo, minji, team } = SEED_IDS;
  const sources: KnowledgeSourceRecord[] = [
    {
      id: 'ks-refund',
      userId: demo,
      teamId: null,
      kind: 'NOTE',
      title: '환불 처리 규칙',
      status: 'READY',
      error: null,
      category: '고객 응대',
      cardCount: 2,
      canAutomate: true,
      questionCount: 1,
      createdAt: minutesAgo(60 * 24 * 5),
      text: '환불은 구매 후 7일 안에만 해 주고, 그 뒤에는 교환을 안내해요. 부분 환불은 관리자 승인이 필요해요.',
      organized: organize({
        kind: 'NOTE',
        title: '환불 처리 규칙',
        text: '환불은 구매 후 7일 안에만 해 주고, 그 뒤에는 교환을 안내해요.',
      }),
    },
    {
      id: 'ks-manual',
      userId: demo,
      teamId: null,
      kind: 'FILE',
      title: '정산 매뉴얼.pdf',
      status: 'PROCESSING',
      error: null,
      category: '',
      cardCount: 0,
      canAutomate: false,
      questionCount: 0,
      createdAt: minutesAgo(30),
      files: [{ id: 'file-seed-manual', name: '정산 매뉴얼.pdf', deleted: false }],
    },
    {
      id: 'ks-deploy',
      userId: minji,
      teamId: team,
      kind: 'WORKFLOW',
      title: '배포 순서',
      status: 'READY',
      error: null,
      category: '개발',
      cardCount: 1,
      canAutomate: false,
      questionCount: 0,
      createdAt: minutesAgo(60 * 24 * 2),
    },
  ];
  const folders: KnowledgeFolderRecord[] = [
    {
      id: 'kf-cs',
      userId: demo,
      teamId: null,
      name: '고객 응대',
      path: '고객 응대',
      accessLevel: 'TEAM',
      roomId: null,
    },
    {
      id: 'kf-cs-refund',
      userId: demo,
      teamId: null,
      name: '환불',
      path: '고객 응대/환불',
      accessLevel: 'TEAM',
      roomId: null,
    },
    { id: 'kf-dev', userId: minji, teamId: team, name: '개발', path: '개발', accessLevel: 'TEAM', roomId: null },
  ];
  const card = (
    fields: Pick<KnowledgeCardRecord, 'id' | 'title' | 'summary' | 'domain' | 'folderId' | 'sourceId'> &
      Partial<KnowledgeCardRecord>,
  ): KnowledgeCardRecord => ({
    userId: demo,
    teamId: null,
    source: 'note',
    origin: 'owner',
    isGlobal: false,
    ownerName: '데모 사용자',
    scope: 'personal',
    accessRoomId: null,
    reviewStatus: 'active',
    usageCount: 0,
    lastUsedAt: null,
    entities: [],
    steps: [],
    gotchas: [],
    createdAt: minutesAgo(60 * 24 * 5),
    ...fields,
  });
  const cards: KnowledgeCardRecord[] = [
    card({
      id: 'kc-refund-window',
      title: '환불은 구매 후 7일 안에만',
      summary: '구매 후 7일이 지나면 환불 대신 교환을 안내해요.',
      domain: '고객 응대',
      folderId: 'kf-cs-refund',
      sourceId: 'ks-refund',
      entities: ['환불', '교환'],
      usageCount: 4,
      lastUsedAt: minutesAgo(60 * 3),
    }),
    card({
      id: 'kc-refund-steps',
      title: '환불 처리 순서',
      summary: '주문 확인 → 결제 취소 → 고객에게 안내 메일',
      domain: '고객 응대',
      folderId: 'kf-cs-refund',
      sourceId: 'ks-refund',
      steps: ['주문 번호 확인', '결제 취소', '안내 메일 보내기'],
      gotchas: ['부분 환불은 관리자 승인이 필요해요'],
    }),
    card({
      id: 'kc-greeting',
      title: '첫 인사는 이름으로',
      summary: '고객이 이름을 남겼으면 이름으로 인사해요.',
      domain: '고객 응대',
      folderId: 'kf-cs',
      sourceId: null,
      source: 'chat',
      origin: 'vane',
      reviewStatus: 'pending',
    }),
    card({
      id: 'kc-tax',
      title: '세금계산서 발행 기한',
      summary: '공급한 달의 다음 달 10일까지 발행해요.',
      domain: '회계',
      folderId: null,
      sourceId: null,
      source: 'seed',
      origin: 'system',
      isGlobal: true,
    }),
    card({
      id: 'kc-deploy',
      userId: minji,
      teamId: team,
      ownerName: '김민지',
      scope: 'team',
      title: '배포 전 마이그레이션 확인',
      summary: '배포 전에 데이터베이스 마이그레이션이 끝났는지 확인해요.',
      domain: '개발',
      folderId: 'kf-dev',
      sourceId: 'ks-deploy',
    }),
  ];
  return new KnowledgeSlice(sources, cards, folders);
}

export const knowledgeArea = defineArea({
  name: 'knowledge',
  seed: seedKnowledge,
  routes: ({ ctx }) => [
    route('GET /api/knowledge/sources', (input) =>
      sendJson(input.res, 200, inScope(ctx.state, ctx.state.knowledge.sources, input).map(listFields)),
    ),
    route('POST /api/knowledge/sources', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const kind = requireOneOf(body.kind, KINDS, 'kind');
      const teamId = teamOf(ctx, user, body.teamId);
      const fileIds = texts(body.fileIds);
      const files = fileIds.map((id) => ({
        id,
        name: ctx.state.uploads.upload(id)?.originalName ?? id,
        deleted: false,
      }));
      const text = optionalText(body, 'text')?.trim();
      const input_ = isRecord(body.input) ? body.input : undefined;
      const answers = answersOf(input_);
      const title =
        optionalText(body, 'title')?.trim() ||
        clip((answers.what || text || files[0]?.name || KIND_TITLE[kind]).split('\n')[0], 40);
      const source: KnowledgeSourceRecord = {
        id: `ks-${randomUUID()}`,
        userId: user.id,
        teamId,
        kind,
        title,
        status: 'PENDING',
        error: null,
        category: '',
        cardCount: 0,
        canAutomate: false,
        questionCount: 0,
        createdAt: nowText(),
        ...(text ? { text } : {}),
        ...(input_ ? { input: input_ } : {}),
        files,
        deleteOriginal: body.deleteOriginal === true,
      };
      ctx.state.knowledge.sources.unshift(source);
      scheduleProcessing(ctx, source, user);
      sendJson(input.res, 201, listFields(source));
    }),
    route('GET /api/knowledge/sources/:id', (input) => {
      const source = findSource(ctx, requireUser(input), input.params.id);
      sendJson(input.res, 200, fullSource(ctx, source));
    }),
    route('POST /api/knowledge/sources/:id/reprocess', async (input) => {
      const user = requireUser(input);
      const source = findSource(ctx, user, input.params.id);
      const body = await readJsonRecord(input.req);
      const correction = optionalText(body, 'correction')?.trim();
      if (correction) {
        const previous = texts(source.input?.corrections);
        source.input = { ...(source.input ?? {}), corrections: [...previous, correction] };
      }
      Object.assign(source, { status: 'PENDING', error: null });
      scheduleProcessing(ctx, source, user);
      sendJson(input.res, 200, listFields(source));
    }),
    route('DELETE /api/knowledge/sources/:id', (input) => {
      const source = findSource(ctx, requireUser(input), input.params.id);
      const slice = ctx.state.knowledge;
      slice.sources.splice(slice.sources.indexOf(source), 1);
      if (input.url.searchParams.get('withCards') === 'true')
        slice.cards = slice.cards.filter((c) => c.sourceId !== source.id);
      else for (const card of slice.cards) if (card.sourceId === source.id) card.sourceId = null;
      sendEmpty(input.res);
    }),
    route('GET /api/knowledge/categories', (input) =>
      sendJson(input.res, 200, categoriesOf(inScope(ctx.state, ctx.state.knowledge.cards, input))),
    ),
    route('GET /api/knowledge/summary', (input) => {
      const cards = inScope(ctx.state, ctx.state.knowledge.cards, input);
      const weekAgo = new Date(Date.now() - 7 * 24 * 3600_000).toISOString();
      sendJson(input.res, 200, {
        total: cards.length,
        recentWeek: cards.filter((c) => c.createdAt >= weekAgo).length,
        pendingReview: cards.filter((c) => c.reviewStatus !== 'active').length,
      });
    }),
    route('GET /api/knowledge/structure', (input) =>
      sendJson(
        input.res,
        200,
        structureOf(
          inScope(ctx.state, ctx.state.knowledge.cards, input),
          inScope(ctx.state, ctx.state.knowledge.folders, input),
        ),
      ),
    ),
    route('GET /api/knowledge', (input) => {
      const params = input.url.searchParams;
      const q = params.get('q')?.trim().toLowerCase();
      const folderId = params.get('folderId');
      const domain = params.get('domain');
      const pending = params.get('status') === 'pending';
      const take = Number.parseInt(params.get('take') ?? '', 10);
      const cards = inScope(ctx.state, ctx.state.knowledge.cards, input).filter(
        (c) =>
          (!q || `${c.title} ${c.summary}`.toLowerCase().includes(q)) &&
          (!folderId || c.folderId === folderId) &&
          (!domain || c.domain === domain) &&
          (!pending || c.reviewStatus !== 'active'),
      );
      sendJson(input.res, 200, Number.isFinite(take) && take > 0 ? cards.slice(0, take) : cards);
    }),
    route('GET /api/knowledge/cards/:id', (input) =>
      sendJson(input.res, 200, findCard(ctx, requireUser(input), input.params.id)),
    ),
    route('POST /api/knowledge/link-project', async (input) => {
      const user = requireUser(input);
      const path = requireText(await readJsonRecord(input.req), 'path', TEXT.emptyPath);
      const name = path.split(/[\\/]/).filter(Boolean).at(-1) ?? path;
      const title = `${name} 프로젝트 개요`;
      ctx.state.knowledge.cards.unshift(
        newCard(user, null, {
          title,
          summary: `${path} 폴더의 구조와 개요예요.`,
          domain: '개발',
          source: 'chat',
          origin: 'vane',
        }),
      );
      sendJson(input.res, 200, { title });
    }),
    route('POST /api/knowledge/capture', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const content = requireText(body, 'content', TEXT.emptyContent);
      const teamId = teamOf(ctx, user, body.teamId);
      const folderId = typeof body.folderId === 'string' ? findFolder(ctx, user, body.folderId).id : null;
      const card = newCard(user, teamId, {
        title: optionalText(body, 'title')?.trim() || clip(content.split('\n')[0], 40),
        summary: content,
        domain: '노하우',
        folderId,
      });
      ctx.state.knowledge.cards.unshift(card);
      sendJson(input.res, 201, card);
    }),
    route('POST /api/knowledge/ingest', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const fileId = requireText(body, 'fileId');
      const upload = ctx.state.uploads.upload(fileId);
      if (!upload || upload.userId !== user.id) throw new HttpError(404, MESSAGES.notFound);
      const teamId = teamOf(ctx, user, body.teamId);
      const folderId = typeof body.folderId === 'string' ? findFolder(ctx, user, body.folderId).id : null;
      const card = newCard(user, teamId, {
        title: upload.originalName,
        summary: `${upload.originalName}에서 읽은 내용이에요.`,
        domain: '문서·양식',
        source: 'file',
        folderId,
      });
      ctx.state.knowledge.cards.unshift(card);
      sendJson(input.res, 201, { id: card.id });
    }),
    route('POST /api/knowledge/:id/review', async (input) => {
      const card = editableCard(ctx, requireUser(input), input.params.id);
      const decision = requireOneOf(
        (await readJsonRecord(input.req)).decision,
        ['approve', 'reject'] as const,
        'decision',
      );
      if (decision === 'approve') card.reviewStatus = 'active';
      else ctx.state.knowledge.cards = ctx.state.knowledge.cards.filter((c) => c !== card);
      sendJson(input.res, 200, { ok: true });
    }),
    route('PATCH /api/knowledge/:id', async (input) => {
      const user = requireUser(input);
      const card = editableCard(ctx, user, input.params.id);
      const body = await readJsonRecord(input.req);
      if ('title' in body || 'summary' in body) {
        card.title = requireText(body, 'title');
        card.summary = requireText(body, 'summary');
      }
      if ('folderId' in body)
        card.folderId = typeof body.folderId === 'string' ? findFolder(ctx, user, body.folderId).id : null;
      if ('accessRoomId' in body) card.accessRoomId = typeof body.accessRoomId === 'string' ? body.accessRoomId : null;
      sendJson(input.res, 200, card);
    }),
    route('DELETE /api/knowledge/:id', (input) => {
      const card = editableCard(ctx, requireUser(input), input.params.id);
      ctx.state.knowledge.cards = ctx.state.knowledge.cards.filter((c) => c !== card);
      sendEmpty(input.res);
    }),
    route('GET /api/vault/folders', (input) =>
      sendJson(input.res, 200, inScope(ctx.state, ctx.state.knowledge.folders, input)),
    ),
    route('POST /api/vault/folders', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const name = requireText(body, 'name').replaceAll('/', ' ');
      const teamId = teamOf(ctx, user, body.teamId);
      const parent = typeof body.parentId === 'string' ? findFolder(ctx, user, body.parentId) : null;
      const folder: KnowledgeFolderRecord = {
        id: `kf-${randomUUID()}`,
        userId: user.id,
        teamId: parent?.teamId ?? teamId,
        name,
        path: parent ? `${parent.path}/${name}` : name,
        accessLevel: parent?.accessLevel ?? 'TEAM',
        roomId: parent?.roomId ?? null,
      };
      // Children follow their parent in the served order.
      const slice = ctx.state.knowledge;
      const after = parent
        ? slice.folders.reduce((last, f, i) => (f === parent || f.path.startsWith(`${parent.path}/`) ? i : last), -1)
        : -1;
      if (after >= 0) slice.folders.splice(after + 1, 0, folder);
      else slice.folders.push(folder);
      sendJson(input.res, 201, folder);
    }),
    route('PATCH /api/vault/folders/:id', async (input) => {
      const folder = findFolder(ctx, requireUser(input), input.params.id);
      const body = await readJsonRecord(input.req);
      const below = ctx.state.knowledge.folders.filter((f) => f.path.startsWith(`${folder.path}/`));
      if ('name' in body) {
        const name = requireText(body, 'name').replaceAll('/', ' ');
        const parentPath = folder.path.split('/').slice(0, -1).join('/');
        const path = parentPath ? `${parentPath}/${name}` : name;
        for (const child of below) child.path = path + child.path.slice(folder.path.length);
        Object.assign(folder, { name, path });
      }
      if ('accessLevel' in body) {
        const accessLevel = requireOneOf(body.accessLevel, ['TEAM', 'ROOM', 'ADMIN'] as const, 'accessLevel');
        const roomId = accessLevel === 'ROOM' ? requireText(body, 'roomId') : null;
        for (const target of body.cascade === true ? [folder, ...below] : [folder])
          Object.assign(target, { accessLevel, roomId });
      }
      sendJson(input.res, 200, folder);
    }),
    route('DELETE /api/vault/folders/:id', (input) => {
      const folder = findFolder(ctx, requireUser(input), input.params.id);
      const slice = ctx.state.knowledge;
      const gone = new Set(
        slice.folders.filter((f) => f === folder || f.path.startsWith(`${folder.path}/`)).map((f) => f.id),
      );
      slice.folders = slice.folders.filter((f) => !gone.has(f.id));
      for (const card of slice.cards) if (card.folderId && gone.has(card.folderId)) card.folderId = null;
      sendEmpty(input.res);
    }),
  ],
});
