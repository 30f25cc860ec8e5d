import { randomUUID } from 'node:crypto';
import { HttpError, readJsonRecord, sendJson } from '../http/httpUtil.ts';
import { isRecord, requireText } from '../http/validators.ts';
import { requireUser, route } from '../http/routes.ts';
import type { VaneRecord } from '../records.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { agentSettingsRoutes, describeVane, type AgentSettingsState } from './agentSettings.ts';
import { defineArea, type AreaDeps } from './area.ts';
import { SettingsSlice, type RuntimeProfileRecord } from './settingsSlice.ts';

const TEXT = { noAgent: '바네를 찾을 수 없어요.' } as const;

function seedSettings({ minutesAgo }: SeedWorld): SettingsSlice {
  const vanes: VaneRecord[] = [
    {
      id: SEED_IDS.vaneHana,
      name: '하나',
      type: 'BASIC',
      description: '코드와 문서를 함께 다루는 바네',
      ownerId: SEED_IDS.demo,
      teamId: null,
      teamName: null,
      preferredModel: 'claude-sonnet',
      status: 'ready',
      createdAt: minutesAgo(60 * 24 * 30),
    },
    {
      id: SEED_IDS.vaneDal,
      name: '달',
      type: 'BASIC',
      description: '일정과 메일을 챙기는 바네',
      ownerId: SEED_IDS.demo,
      teamId: SEED_IDS.team,
      teamName: SEED_IDS.teamName,
      preferredModel: 'gpt-4o',
      status: 'ready',
      createdAt: minutesAgo(60 * 24 * 12),
    },
  ];
  const profiles: RuntimeProfileRecord[] = [
    {
      id: 'rp-pc',
      ownerId: SEED_IDS.demo,
      name: '내 PC',
      runtime: 'local',
      isDefault: false,
      containerTier: null,
      aiAccount: 'byok',
    },
    {
      id: 'rp-cloud',
      ownerId: SEED_IDS.demo,
      name: '클라우드 베이직',
      runtime: 'container',
      isDefault: true,
      containerTier: 'basic',
      aiAccount: 'orvane',
    },
  ];
  const slice = new SettingsSlice(vanes, profiles);
  slice.plans.set(SEED_IDS.demo, 'BYOK');
  slice.aiProviders.set(SEED_IDS.demo, new Set(['claude']));
  return slice;
}

export const settingsArea = defineArea({
  name: 'settings',
  seed: seedSettings,
  routes: ({ ctx }: AreaDeps<AgentSettingsState>) => [
    route('GET /api/vanes', (input) => {
      const user = requireUser(input);
      sendJson(
        input.res,
        200,
        ctx.state.settings.vanesFor(user.id).map((v) => describeVane(ctx, v, user.id)),
      );
    }),
    route('POST /api/vanes', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const name = requireText(body, 'name');
      const config = isRecord(body.config) ? body.config : {};
      // The service keeps the user's AI key with the agent; the stand-in only notes that one came.
      const { apiKey, ...kept } = config;
      const vane: VaneRecord = {
        id: `v-${randomUUID().slice(0, 8)}`,
        name,
        type: typeof body.type === 'string' ? body.type : 'BASIC',
        description: '',
        ownerId: user.id,
        teamId: null,
        teamName: null,
        preferredModel: typeof kept.model === 'string' ? kept.model : '',
        status: 'stopped',
        createdAt: new Date().toISOString(),
      };
      ctx.state.settings.vanes.push(vane);
      ctx.state.settings.configs.set(vane.id, { ...kept, hasApiKey: typeof apiKey === 'string' && apiKey !== '' });
      sendJson(input.res, 201, vane);
    }),
    route('POST /api/vanes/:id/start', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const vane = ctx.state.settings.vane(input.params.id);
      if (!vane || vane.ownerId !== user.id) throw new HttpError(404, TEXT.noAgent);
      const tier = isRecord(body.containerConfig) ? body.containerConfig.tier : body.containerTier;
      vane.status = 'running';
      ctx.state.settings.cloudRuns.set(vane.id, { tier: typeof tier === 'string' ? tier : null });
      sendJson(input.res, 200, { ok: true, status: vane.status, tier: typeof tier === 'string' ? tier : null });
    }),
    ...agentSettingsRoutes(ctx),
    route('GET /api/runtime-profiles', (input) =>
      sendJson(
        input.res,
        200,
        ctx.state.settings.profilesFor(requireUser(input).id).map(({ ownerId: _owner, ...wire }) => wire),
      ),
    ),
  ],
});
