import { asFiniteNumber, asText, isRecord } from '../../core/lib';

// The records of the knowledge library, read defensively: a field of the
// wrong type reads as empty, never as a crash of the page.

export type TeachKind = 'AUTOMATION' | 'NOTE' | 'AUDIO' | 'IMAGE' | 'FILE' | 'WORKFLOW';
export type SourceStatus = 'PENDING' | 'PROCESSING' | 'READY' | 'FAILED';

export const TEACH_KINDS: readonly TeachKind[] = ['AUTOMATION', 'NOTE', 'AUDIO', 'IMAGE', 'FILE', 'WORKFLOW'];

export const KIND_LABEL: Record<TeachKind, string> = {
  AUTOMATION: '반복하는 일 맡기기',
  NOTE: '말로 설명하기',
  AUDIO: '녹음하기',
  IMAGE: '화면 보여주기',
  FILE: '파일 올리기',
  WORKFLOW: 'PC에서 해 보이기',
};

export function isTeachKind(value: unknown): value is TeachKind {
  return typeof value === 'string' && (TEACH_KINDS as readonly string[]).includes(value);
}

export function kindLabel(kind: string): string {
  return isTeachKind(kind) ? KIND_LABEL[kind] : kind;
}

export interface KnowledgeSource {
  id: string;
  kind: string;
  title: string;
  status: SourceStatus;
  error: string | null;
  category: string;
  cardCount: number;
  createdAt: string;
  canAutomate: boolean;
  questionCount: number;
}

export interface SourceCard {
  id: string;
  title: string;
  summary: string;
  steps: string[];
  gotchas: string[];
  reviewStatus: string;
  usageCount: number;
}

export interface Automation {
  possible: boolean;
  trigger: string;
  steps: string[];
  tools: string[];
  confirmBefore: string[];
}

export interface Organized {
  category: string;
  summary: string;
  automation: Automation;
  questions: string[];
  procedure: { title: string; detail: string }[];
  keyPoints: string[];
}

export interface SourceFile {
  id: string;
  name: string;
  deleted: boolean;
}

export interface SourceDetail extends KnowledgeSource {
  organized: Organized | null;
  cards: SourceCard[];
  text: string;
  answers: [string, string][];
  corrections: string[];
  files: SourceFile[];
}

export interface KnowledgeCard {
  id: string;
  title: string;
  summary: string;
  domain: string;
  source: string;
  origin: string;
  isGlobal: boolean;
  folderId: string | null;
  userId: string;
  ownerName: string;
  scope: string;
  accessRoomId: string | null;
  reviewStatus: string;
  usageCount: number;
  lastUsedAt: string;
  entities: string[];
  steps: string[];
  gotchas: string[];
  sourceId: string | null;
}

export interface CategoryTotals {
  all: number;
  mine: number;
  learned: number;
  shared: number;
  pendingReview: number;
}

export interface Category {
  key: string;
  name: string;
  count: number;
  mine: number;
  learned: number;
  howTo: number;
  recent: { id: string; title: string }[];
}

export interface Categories {
  totals: CategoryTotals;
  categories: Category[];
}

export const EMPTY_CATEGORIES: Categories = {
  totals: { all: 0, mine: 0, learned: 0, shared: 0, pendingReview: 0 },
  categories: [],
};

const count = (value: unknown) => Math.max(0, Math.trunc(asFiniteNumber(value) ?? 0));
const texts = (value: unknown) => (Array.isArray(value) ? value.map((v) => asText(v)).filter((v) => v !== '') : []);
const list = (value: unknown) => (Array.isArray(value) ? value : []);
const idOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

export function readStatus(value: unknown): SourceStatus {
  return value === 'PROCESSING' || value === 'READY' || value === 'FAILED' ? value : 'PENDING';
}

export function isInProgress(status: SourceStatus): boolean {
  return status === 'PENDING' || status === 'PROCESSING';
}

export function readSource(value: unknown): KnowledgeSource | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  return {
    id: asText(value.id),
    kind: asText(value.kind),
    title: asText(value.title),
    status: readStatus(value.status),
    error: typeof value.error === 'string' ? value.error : null,
    category: asText(value.category),
    cardCount: count(value.cardCount),
    createdAt: asText(value.createdAt),
    canAutomate: value.canAutomate === true,
    questionCount: count(value.questionCount),
  };
}

export function readSources(value: unknown): KnowledgeSource[] {
  return list(value)
    .map(readSource)
    .filter((s) => s !== null);
}

function readOrganized(value: unknown): Organized | null {
  if (!isRecord(value)) return null;
  const automation = isRecord(value.automation) ? value.automation : {};
  return {
    category: asText(value.category),
    summary: asText(value.summary),
    automation: {
      possible: automation.possible === true,
      trigger: asText(automation.trigger),
      steps: texts(automation.steps),
      tools: texts(automation.tools),
      confirmBefore: texts(automation.confirmBefore),
    },
    questions: texts(value.questions),
    procedure: list(value.procedure)
      .filter(isRecord)
      .map((p) => ({ title: asText(p.title), detail: asText(p.detail) })),
    keyPoints: texts(value.keyPoints),
  };
}

export function readSourceDetail(value: unknown): SourceDetail | null {
  const base = readSource(value);
  if (!base || !isRecord(value)) return null;
  const input = isRecord(value.input) ? value.input : {};
  const answers = isRecord(input.answers) ? input.answers : {};
  return {
    ...base,
    organized: readOrganized(value.organized),
    cards: list(value.cards)
      .filter(isRecord)
      .filter((c) => asText(c.id) !== '')
      .map((c) => ({
        id: asText(c.id),
        title: asText(c.title),
        summary: asText(c.summary),
        steps: texts(c.steps),
        gotchas: texts(c.gotchas),
        reviewStatus: asText(c.reviewStatus),
        usageCount: count(c.usageCount),
      })),
    text: asText(value.text),
    answers: Object.entries(answers)
      .map(([key, answer]): [string, string] => [key, asText(answer)])
      .filter(([, answer]) => answer.trim() !== ''),
    corrections: texts(input.corrections),
    files: list(value.files)
      .filter(isRecord)
      .map((f) => ({ id: asText(f.id), name: asText(f.name), deleted: f.deleted === true })),
  };
}

export function readCard(value: unknown): KnowledgeCard | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  return {
    id: asText(value.id),
    title: asText(value.title),
    summary: asText(value.summary),
    domain: asText(value.domain),
    source: asText(value.source),
    origin: asText(value.origin),
    isGlobal: value.isGlobal === true,
    folderId: idOrNull(value.folderId),
    userId: asText(value.userId),
    ownerName: asText(value.ownerName),
    scope: asText(value.scope),
    accessRoomId: idOrNull(value.accessRoomId),
    reviewStatus: asText(value.reviewStatus),
    usageCount: count(value.usageCount),
    lastUsedAt: asText(value.lastUsedAt),
    entities: texts(value.entities),
    steps: texts(value.steps),
    gotchas: texts(value.gotchas),
    sourceId: idOrNull(value.sourceId),
  };
}

export function readCards(value: unknown): KnowledgeCard[] {
  return list(value)
    .map(readCard)
    .filter((c) => c !== null);
}

export function readCategories(value: unknown): Categories {
  if (!isRecord(value)) return EMPTY_CATEGORIES;
  const totals = isRecord(value.totals) ? value.totals : {};
  return {
    totals: {
      all: count(totals.all),
      mine: count(totals.mine),
      learned: count(totals.learned),
      shared: count(totals.shared),
      pendingReview: count(totals.pendingReview),
    },
    categories: list(value.categories)
      .filter(isRecord)
      .map((c) => ({
        key: asText(c.key),
        name: asText(c.name),
        count: count(c.count),
        mine: count(c.mine),
        learned: count(c.learned),
        howTo: count(c.howTo),
        recent: list(c.recent)
          .filter(isRecord)
          .map((r) => ({ id: asText(r.id), title: asText(r.title) })),
      })),
  };
}

/** Who the card came from. */
export function originLabel(origin: string, isGlobal: boolean): string {
  if (isGlobal || origin === 'system') return '공용 지식';
  if (origin === 'owner') return '내가 알려준 것';
  if (origin === 'untrusted') return '밖에서 읽은 것';
  return '바네가 배운 것';
}

const SOURCE_LABEL: Record<string, string> = {
  note: '직접 입력',
  file: '파일에서 추출',
  chat: '대화에서 학습',
  seed: '실무 노하우',
};

/** How the card came in. */
export function sourceLabel(source: string): string {
  return SOURCE_LABEL[source] ?? '';
}

export function reviewBadge(reviewStatus: string): string {
  if (reviewStatus === 'pending') return '검토 대기';
  if (reviewStatus === 'quarantined') return '격리됨';
  return '';
}
