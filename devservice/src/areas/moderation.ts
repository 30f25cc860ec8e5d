import { sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea } from './area.ts';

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
  routes: ({ ctx }) => [
    route('GET /api/user/blocks', (input) => {
      const user = requireUser(input);
      const { state } = ctx;
      const blocked = state.moderation.blockedBy(user.id).flatMap((id) => {
        const account = state.session.account(id);
        return account ? [{ id: account.id, name: account.name, email: account.email, avatar: account.avatar }] : [];
      });
      sendJson(input.res, 200, blocked);
    }),
  ],
});
