import { randomUUID } from 'node:crypto';
import { nowText, type AreaContext } from '../../context.ts';
import { HttpError, MESSAGES, readJsonRecord, sendEmpty, sendJson } from '../../http/httpUtil.ts';
import { requireUser, route } from '../../http/routes.ts';
import { isRecord, optionalText, requireOneOf, requireText } from '../../http/validators.ts';
import { defineArea, type AreaDeps } from '../area.ts';
import type { UploadsSlice } from '../uploads.ts';
import { folderRoutes } from './folders.ts';
import { answersOf, clip, newCard, scheduleProcessing, texts } from './processing.ts';
import { seedKnowledge } from './seed.ts';
import { editableCard, findCard, findFolder, findSource, inScope, teamOf, type KnowledgeState } from './access.ts';
import {
  KIND_TITLE,
  KINDS,
  TEXT,
  type KnowledgeCardRecord,
  type KnowledgeFolderRecord,
  type KnowledgeSlice,
  type KnowledgeSourceRecord,
} from './slice.ts';

export { KnowledgeSlice } from './slice.ts';

function listFields(source: KnowledgeSourceRecord) {
  const { organized: _o, text: _t, input: _i, files: _f, deleteOriginal: _d, userId: _u, ...list } = source;
  return list;
}

function fullSource(ctx: AreaContext<{ knowledge: KnowledgeSlice }>, source: KnowledgeSourceRecord) {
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

export const knowledgeArea = defineArea({
  name: 'knowledge',
  seed: seedKnowledge,
  routes: ({ ctx }: AreaDeps<KnowledgeState & { uploads: UploadsSlice }>) => [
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
    ...folderRoutes(ctx),
  ],
});
