import { sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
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
  constructor(
    readonly sources: KnowledgeSourceRecord[],
    readonly cards: KnowledgeCardRecord[],
    readonly folders: KnowledgeFolderRecord[],
  ) {}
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
      sendJson(input.res, 200, inScope(ctx.state, ctx.state.knowledge.sources, input)),
    ),
    route('GET /api/knowledge', (input) => {
      const q = input.url.searchParams.get('q')?.trim().toLowerCase();
      const folderId = input.url.searchParams.get('folderId');
      const cards = inScope(ctx.state, ctx.state.knowledge.cards, input).filter(
        (c) => (!q || `${c.title} ${c.summary}`.toLowerCase().includes(q)) && (!folderId || c.folderId === folderId),
      );
      sendJson(input.res, 200, cards);
    }),
    route('GET /api/vault/folders', (input) =>
      sendJson(input.res, 200, inScope(ctx.state, ctx.state.knowledge.folders, input)),
    ),
  ],
});
