import { randomUUID } from 'node:crypto';
import { nowText, type AreaContext } from '../../context.ts';
import { isRecord } from '../../http/validators.ts';
import type { AccountRecord } from '../../records.ts';
import {
  KIND_CATEGORY,
  KIND_TITLE,
  type KnowledgeCardRecord,
  type KnowledgeSlice,
  type KnowledgeSourceRecord,
  type Organized,
} from './slice.ts';

// The processing simulation: what the service would understand from a taught source, and when.

export const clip = (text: string, max: number) => (text.length > max ? `${text.slice(0, max - 1)}…` : text);
export const texts = (value: unknown) =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
export const answersOf = (input: unknown): Record<string, string> => {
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
export function scheduleProcessing(
  ctx: AreaContext<{ knowledge: KnowledgeSlice }>,
  source: KnowledgeSourceRecord,
  user: AccountRecord,
): void {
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

export function newCard(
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
