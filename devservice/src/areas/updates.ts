import { nowText } from '../context.ts';
import { readJsonRecord, sendEmpty } from '../http/httpUtil.ts';
import { route } from '../http/routes.ts';
import type { ClientErrorRecord } from '../records.ts';
import { defineArea, type AreaDeps } from './area.ts';

const MAX_CLIENT_ERRORS = 500;

/** The interface's error reports and the paths asked for under "/updates/" (served by files.ts). */
export class UpdatesSlice {
  readonly clientErrors: ClientErrorRecord[] = [];
  readonly updateRequests: string[] = [];

  addClientError(record: ClientErrorRecord): void {
    this.clientErrors.push(record);
    if (this.clientErrors.length > MAX_CLIENT_ERRORS) this.clientErrors.shift();
  }
}

export const updatesArea = defineArea({
  name: 'updates',
  seed: () => new UpdatesSlice(),
  routes: ({ ctx }: AreaDeps<{ updates: UpdatesSlice }>) => [
    route(
      'POST /api/client-errors',
      async ({ req, res, user }) => {
        const report = await readJsonRecord(req);
        ctx.state.updates.addClientError({
          receivedAt: nowText(),
          userId: user?.id ?? null,
          hadAuthorization: req.headers.authorization !== undefined,
          report,
        });
        sendEmpty(res, 204);
      },
      // Reports made while signed out carry no token and are still taken.
      'optional',
    ),
  ],
});
