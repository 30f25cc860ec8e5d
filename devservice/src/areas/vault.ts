import { sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea } from './area.ts';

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

export class VaultSlice {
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
  routes: ({ ctx }) => [
    route('GET /api/vault', (input) => {
      const user = requireUser(input);
      const mine = ctx.state.vault.entries.filter((e) => e.ownerId === user.id);
      sendJson(input.res, 200, { data: mine.map(({ ownerId: _owner, ...wire }) => wire) });
    }),
  ],
});
