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
