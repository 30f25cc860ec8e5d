import { HttpError, MESSAGES, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { optionalText, requireOneOf, requireText } from '../http/validators.ts';
import { requireUser, route } from '../http/routes.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import type { SessionSlice } from './session.ts';

const TEXT = { longDetail: '상세 내용은 500자까지 쓸 수 있어요.' } as const;

/** Who blocked whom, and the reports users sent. */
export class ModerationSlice {
  readonly reports: Record<string, unknown>[] = [];

  constructor(readonly blocks: { userId: string; blockedId: string }[]) {}

  blockedBy(userId: string): string[] {
    return this.blocks.filter((b) => b.userId === userId).map((b) => b.blockedId);
  }
}

function seedModeration(_world: SeedWorld): ModerationSlice {
  return new ModerationSlice([{ userId: SEED_IDS.demo, blockedId: SEED_IDS.blocked }]);
}

export const moderationArea = defineArea({
  name: 'moderation',
  seed: seedModeration,
  routes: ({ ctx }: AreaDeps<{ moderation: ModerationSlice; session: SessionSlice }>) => [
    route('GET /api/user/blocks', (input) => {
      const user = requireUser(input);
      const { state } = ctx;
      const blocked = state.moderation.blockedBy(user.id).flatMap((id) => {
        const account = state.session.account(id);
        return account ? [{ id: account.id, name: account.name, email: account.email, avatar: account.avatar }] : [];
      });
      sendJson(input.res, 200, blocked);
    }),
    route('POST /api/user/:userId/block', (input) => {
      const user = requireUser(input);
      const target = input.params.userId;
      if (target === user.id || !ctx.state.session.account(target)) throw new HttpError(404, MESSAGES.notFound);
      const blocks = ctx.state.moderation.blocks;
      if (!blocks.some((b) => b.userId === user.id && b.blockedId === target))
        blocks.push({ userId: user.id, blockedId: target });
      sendJson(input.res, 200, { ok: true });
    }),
    route('DELETE /api/user/:userId/block', (input) => {
      const user = requireUser(input);
      const blocks = ctx.state.moderation.blocks;
      const at = blocks.findIndex((b) => b.userId === user.id && b.blockedId === input.params.userId);
      if (at !== -1) blocks.splice(at, 1);
      sendEmpty(input.res);
    }),
    route('POST /api/user/report', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const targetUserId = requireText(body, 'targetUserId');
      const conversationId = requireText(body, 'conversationId');
      const reason = requireOneOf(body.reason, ['spam', 'harassment', 'inappropriate', 'other'] as const, 'reason');
      const detail = optionalText(body, 'detail');
      if (detail !== undefined && Array.from(detail).length > 500) throw new HttpError(400, TEXT.longDetail);
      const messageId = optionalText(body, 'messageId');
      ctx.state.moderation.reports.push({
        reporterId: user.id,
        targetUserId,
        conversationId,
        reason,
        ...(messageId ? { messageId } : {}),
        ...(detail ? { detail } : {}),
      });
      sendJson(input.res, 201, { ok: true });
    }),
  ],
});
