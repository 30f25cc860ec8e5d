import { randomUUID } from 'node:crypto';
import type { AreaContext } from '../../context.ts';
import { readJsonRecord, sendEmpty, sendJson } from '../../http/httpUtil.ts';
import { requireUser, route, type Route } from '../../http/routes.ts';
import { requireOneOf, requireText } from '../../http/validators.ts';
import { findFolder, inScope, teamOf, type KnowledgeState } from './access.ts';
import type { KnowledgeFolderRecord } from './slice.ts';

/** The knowledge folders ("/api/vault/folders"): children follow their parent's path and access. */
export function folderRoutes(ctx: AreaContext<KnowledgeState>): Route[] {
  return [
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
  ];
}
