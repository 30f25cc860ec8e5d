import { randomUUID } from 'node:crypto';
import type { AreaContext } from '../context.ts';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type Route, type RouteInput } from '../http/routes.ts';
import { optionalText, requireOneOf, requireText } from '../http/validators.ts';
import type { VaneRecord } from '../records.ts';
import type { RuntimeProfileRecord, SettingsSlice } from './settingsSlice.ts';
import type { TeamsSlice } from './teams.ts';

// The settings routes of the agents area: cloud runs, models, AI accounts,
// run-time profiles and the account plan. Canned answers, kept in memory.

const TEXT = {
  noAgent: '바네를 찾을 수 없어요.',
  noProfile: '실행 환경을 찾을 수 없어요.',
  notAllowed: '이 바네를 바꿀 권한이 없어요.',
  badKey: 'API 키 형식이 올바르지 않아요.',
  onePc: '내 PC 실행 환경은 하나만 만들 수 있어요.',
} as const;

/** The slices the agent settings read: the agents, and the teams whose roles decide the rights on team agents. */
export interface AgentSettingsState {
  settings: SettingsSlice;
  teams: TeamsSlice;
}

const PROVIDERS = ['claude', 'gpt', 'gemini'] as const;

/** Models the service's AI offers; only one provider has a list of its own here. */
const SERVICE_MODELS: Record<string, { id: string; name: string; desc: string }[]> = {
  anthropic: [
    { id: 'claude-opus-4-8', name: 'Claude Opus 4.8', desc: '최고 성능' },
    { id: 'claude-sonnet-5', name: 'Claude Sonnet 5', desc: '균형 · 추천' },
    { id: 'claude-haiku-4-5-20251001', name: 'Claude Haiku 4.5', desc: '빠르고 경제적' },
  ],
};

/** The agent with the user's rights on it, as the settings read it. */
export function describeVane(ctx: AreaContext<AgentSettingsState>, vane: VaneRecord, userId: string) {
  const { ownerId: _owner, ...wire } = vane;
  const run = ctx.state.settings.cloudRuns.get(vane.id);
  const rights = vane.teamId
    ? (() => {
        const role = ctx.state.teams.roleOf(vane.teamId, userId);
        const manages = role === 'OWNER' || role === 'ADMIN';
        return { canManage: manages, canDelete: role === 'OWNER' };
      })()
    : {};
  return { ...wire, ...rights, selectedContainerTier: run?.tier ?? null };
}

function ownAgent(ctx: AreaContext<{ settings: SettingsSlice }>, input: RouteInput): VaneRecord {
  const user = requireUser(input);
  const vane = ctx.state.settings.vane(input.params.id);
  if (!vane || vane.ownerId !== user.id) throw new HttpError(404, TEXT.noAgent);
  return vane;
}

function ownProfile(ctx: AreaContext<{ settings: SettingsSlice }>, input: RouteInput): RuntimeProfileRecord {
  const user = requireUser(input);
  const profile = ctx.state.settings.runtimeProfiles.find((p) => p.id === input.params.id && p.ownerId === user.id);
  if (!profile) throw new HttpError(404, TEXT.noProfile);
  return profile;
}

function profileWire({ ownerId: _owner, ...wire }: RuntimeProfileRecord) {
  return wire;
}

export function agentSettingsRoutes(ctx: AreaContext<AgentSettingsState>): Route[] {
  return [
    route('GET /api/vanes/:id/container-status', (input) => {
      const vane = ownAgent(ctx, input);
      const running = ctx.state.settings.cloudRuns.has(vane.id);
      sendJson(input.res, 200, {
        status: running ? 'connected' : 'disconnected',
        vaneStatus: running ? 'ACTIVE' : 'IDLE',
      });
    }),
    route('POST /api/vanes/:id/stop', async (input) => {
      const vane = ownAgent(ctx, input);
      await readJsonRecord(input.req);
      ctx.state.settings.cloudRuns.delete(vane.id);
      vane.status = 'stopped';
      sendJson(input.res, 200, { ok: true });
    }),
    route('PATCH /api/vanes/:id', async (input) => {
      const vane = ownAgent(ctx, input);
      const body = await readJsonRecord(input.req);
      vane.preferredModel = optionalText(body, 'preferredModel') ?? vane.preferredModel;
      sendJson(input.res, 200, describeVane(ctx, vane, requireUser(input).id));
    }),
    route('DELETE /api/vanes/:id', (input) => {
      const vane = ownAgent(ctx, input);
      const { settings } = ctx.state;
      settings.vanes.splice(settings.vanes.indexOf(vane), 1);
      settings.cloudRuns.delete(vane.id);
      sendEmpty(input.res);
    }),
    route('GET /api/user/account-info', (input) => {
      const user = requireUser(input);
      sendJson(input.res, 200, { plan: ctx.state.settings.plans.get(user.id) ?? null });
    }),
    route('GET /api/user/ai-providers', (input) => {
      const user = requireUser(input);
      sendJson(input.res, 200, [...(ctx.state.settings.aiProviders.get(user.id) ?? [])]);
    }),
    route('POST /api/user/ai-providers/:provider', async (input) => {
      const user = requireUser(input);
      const provider = requireOneOf(input.params.provider, PROVIDERS, 'provider');
      const body = await readJsonRecord(input.req);
      const key = requireText(body, 'apiKey');
      if (key.length < 8) throw new HttpError(400, TEXT.badKey);
      // The key is checked and forgotten: only the fact that one is connected stays.
      const providers = ctx.state.settings.aiProviders;
      providers.set(user.id, new Set([...(providers.get(user.id) ?? []), provider]));
      sendJson(input.res, 200, { ok: true, provider });
    }),
    route('GET /api/ai-services/providers/:id/models', (input) => {
      requireUser(input);
      sendJson(input.res, 200, SERVICE_MODELS[input.params.id] ?? []);
    }),
    route('POST /api/runtime-profiles', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const runtime = requireOneOf(body.runtime, ['local', 'container'] as const, 'runtime');
      const { settings } = ctx.state;
      if (runtime === 'local' && settings.profilesFor(user.id).some((p) => p.runtime === 'local'))
        throw new HttpError(400, TEXT.onePc);
      const profile: RuntimeProfileRecord = {
        id: `rp-${randomUUID().slice(0, 8)}`,
        ownerId: user.id,
        name: requireText(body, 'name'),
        runtime,
        isDefault: false,
        containerTier: runtime === 'container' ? (optionalText(body, 'containerTier') ?? 'nano') : null,
        aiAccount: body.aiAccount === 'orvane' ? 'orvane' : 'byok',
      };
      settings.runtimeProfiles.push(profile);
      sendJson(input.res, 201, profileWire(profile));
    }),
    route('PATCH /api/runtime-profiles/:id', async (input) => {
      const profile = ownProfile(ctx, input);
      const body = await readJsonRecord(input.req);
      if (body.name !== undefined) profile.name = requireText(body, 'name');
      if (body.runtime !== undefined)
        profile.runtime = requireOneOf(body.runtime, ['local', 'container'] as const, 'runtime');
      profile.containerTier =
        profile.runtime === 'container'
          ? (optionalText(body, 'containerTier') ?? profile.containerTier ?? 'nano')
          : null;
      if (body.aiAccount === 'orvane' || body.aiAccount === 'byok') profile.aiAccount = body.aiAccount;
      sendJson(input.res, 200, profileWire(profile));
    }),
    route('DELETE /api/runtime-profiles/:id', (input) => {
      const profile = ownProfile(ctx, input);
      const list = ctx.state.settings.runtimeProfiles;
      list.splice(list.indexOf(profile), 1);
      sendEmpty(input.res);
    }),
    route('POST /api/runtime-profiles/:id/default', async (input) => {
      const profile = ownProfile(ctx, input);
      await readJsonRecord(input.req);
      for (const p of ctx.state.settings.profilesFor(profile.ownerId)) p.isDefault = p.id === profile.id;
      sendJson(input.res, 200, { ok: true });
    }),
  ];
}
