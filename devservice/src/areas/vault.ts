import { randomUUID } from 'node:crypto';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { isRecord, optionalText, requireText } from '../http/validators.ts';
import { requireUser, route } from '../http/routes.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import type { SettingsSlice } from './settingsSlice.ts';
import type { TeamsSlice } from './teams.ts';

/** A stored sign-in of the account vault. The list never carries secrets; the seed keeps none. */
export interface VaultEntryRecord {
  id: string;
  ownerId: string;
  serviceName: string;
  label?: string;
  category: string;
  scope: 'personal' | 'team';
  teamId?: string;
  teamName?: string;
  usageCount: number;
}

const TEXT = {
  noEntry: '저장된 계정을 찾을 수 없어요.',
  noSecrets: '저장할 정보를 하나 이상 보내 주세요.',
  noTeamVane: '팀 바네를 찾을 수 없어요.',
} as const;

export class VaultSlice {
  /** Names of the secrets each entry was saved with; the values are never kept here. */
  readonly secretNames = new Map<string, string[]>();

  constructor(readonly entries: VaultEntryRecord[]) {}
}

function seedVault(_world: SeedWorld): VaultSlice {
  return new VaultSlice([
    {
      id: 'vault-mail',
      ownerId: SEED_IDS.demo,
      serviceName: '회사 메일',
      label: '업무용',
      category: 'EMAIL',
      scope: 'personal',
      usageCount: 3,
    },
    {
      id: 'vault-git',
      ownerId: SEED_IDS.demo,
      serviceName: '코드 저장소',
      category: 'DEVELOPMENT',
      scope: 'team',
      teamId: SEED_IDS.team,
      teamName: SEED_IDS.teamName,
      usageCount: 11,
    },
  ]);
}

export const vaultArea = defineArea({
  name: 'vault',
  seed: seedVault,
  routes: ({ ctx }: AreaDeps<{ vault: VaultSlice; settings: SettingsSlice; teams: TeamsSlice }>) => [
    route('GET /api/vault', (input) => {
      const user = requireUser(input);
      const mine = ctx.state.vault.entries.filter((e) => e.ownerId === user.id);
      sendJson(input.res, 200, { data: mine.map(({ ownerId: _owner, ...wire }) => wire) });
    }),
    route('POST /api/vault', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const secrets = isRecord(body.secrets) ? body.secrets : {};
      const names = Object.keys(secrets).filter((k) => typeof secrets[k] === 'string');
      if (names.length === 0) throw new HttpError(400, TEXT.noSecrets);
      const vaneId = optionalText(body, 'vaneId');
      const entry: VaultEntryRecord = {
        id: `vault-${randomUUID().slice(0, 8)}`,
        ownerId: user.id,
        serviceName: requireText(body, 'serviceName'),
        category: requireText(body, 'category'),
        scope: 'personal',
        usageCount: 0,
      };
      const label = optionalText(body, 'label');
      if (label) entry.label = label;
      if (vaneId) {
        const vane = ctx.state.settings.vane(vaneId);
        if (!vane?.teamId || !ctx.state.teams.isMember(vane.teamId, user.id)) throw new HttpError(404, TEXT.noTeamVane);
        entry.scope = 'team';
        entry.teamId = vane.teamId;
        entry.teamName = vane.teamName ?? '';
      }
      ctx.state.vault.entries.push(entry);
      ctx.state.vault.secretNames.set(entry.id, names);
      sendJson(input.res, 201, { id: entry.id });
    }),
    route('DELETE /api/vault/:id', (input) => {
      const user = requireUser(input);
      const entries = ctx.state.vault.entries;
      const at = entries.findIndex((e) => e.id === input.params.id && e.ownerId === user.id);
      if (at === -1) throw new HttpError(404, TEXT.noEntry);
      entries.splice(at, 1);
      sendEmpty(input.res);
    }),
  ],
});
