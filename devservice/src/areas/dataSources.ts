import { randomBytes } from 'node:crypto';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { optionalText, requireOneOf, requireText } from '../http/validators.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
import type { SeedWorld } from '../seed.ts';
import { SEED_IDS } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import type { SettingsSlice } from './settingsSlice.ts';

/** A data source connected to one agent. Stored keys never leave the stand-in: only hasToken does. */
export interface ConnectionRecord {
  vaneId: string;
  name: string;
  domain?: string;
  transport: 'http' | 'stdio';
  url?: string;
  command?: string;
  hasToken: boolean;
  authKind?: string;
}

/** One entry of the catalogue of ready-made data sources. */
export interface PresetRecord {
  id: string;
  name: string;
  domain: string;
  description: string;
  defaultOn: boolean;
  keyRequired: boolean;
  keyFree: boolean;
  keyIssueUrl?: string;
  keyIssueHint?: string;
  keyLabel?: string;
  notice?: string;
  examples: string[];
}

const TEXT = {
  noVane: '바네를 찾을 수 없어요.',
  noPreset: '데이터 소스를 찾을 수 없어요.',
  needKey: '인증키를 붙여 넣어 주세요.',
  badKey: '인증키가 올바르지 않아요. 발급받은 값을 다시 확인해 주세요.',
  keyOk: '연결을 확인했어요. 인증키가 올바릅니다.',
  badUrl: '서버 주소는 http:// 또는 https://로 시작해야 해요.',
  noConnection: '연결을 찾을 수 없어요.',
  oauthExpired: '로그인 요청이 만료되었어요. 앱에서 다시 시작해 주세요.',
} as const;

/** A key the stand-in accepts: anything of at least 8 characters without "bad". */
function acceptableKey(key: string): boolean {
  return key.length >= 8 && !key.includes('bad');
}

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function sendPage(res: RouteInput['res'], title: string, body: string): void {
  const html = `<!doctype html><html lang="ko"><meta charset="utf-8"><title>${escapeHtml(title)}</title><body style="font-family:sans-serif;padding:32px">${body}</body></html>`;
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(html);
}

/** An OAuth login waiting for the user to approve it on the stand-in's page. */
export interface PendingOAuth {
  vaneId: string;
  name: string;
  url: string;
  domain?: string;
}

export class DataSourcesSlice {
  /** OAuth logins by their unguessable state value. */
  readonly pendingOAuth = new Map<string, PendingOAuth>();

  constructor(
    readonly connections: ConnectionRecord[],
    readonly catalog: PresetRecord[],
  ) {}

  connectionsOf(vaneId: string): ConnectionRecord[] {
    return this.connections.filter((c) => c.vaneId === vaneId);
  }
}

function seedDataSources(_world: SeedWorld): DataSourcesSlice {
  const catalog: PresetRecord[] = [
    {
      id: 'weather',
      name: '날씨',
      domain: '생활',
      description: '지역별 오늘과 주간 날씨',
      defaultOn: true,
      keyRequired: false,
      keyFree: true,
      examples: ['내일 서울 비 와?'],
    },
    {
      id: 'public-data',
      name: '공공데이터',
      domain: '공공',
      description: '정부 공개 자료 검색',
      defaultOn: false,
      keyRequired: true,
      keyFree: true,
      keyIssueUrl: 'https://example.org/keys',
      keyIssueHint: '회원가입 후 마이페이지에서 인증키를 발급받아요.',
      keyLabel: '인증키',
      examples: ['올해 서울 인구 통계 알려 줘'],
    },
    {
      id: 'calendar',
      name: '캘린더',
      domain: '업무',
      description: '일정 조회와 등록',
      defaultOn: false,
      keyRequired: true,
      keyFree: false,
      keyLabel: 'API 키',
      notice: '키를 붙여 넣으면 바네가 일정을 바꿀 수 있어요.',
      examples: ['다음 주 빈 시간 찾아 줘'],
    },
  ];
  const connections: ConnectionRecord[] = [
    {
      vaneId: SEED_IDS.vaneHana,
      name: 'calendar',
      domain: '업무',
      transport: 'http',
      url: 'http://127.0.0.1/mcp/calendar',
      hasToken: true,
    },
  ];
  return new DataSourcesSlice(connections, catalog);
}

function ownVane(state: { settings: SettingsSlice }, input: RouteInput): string {
  const user = requireUser(input);
  const vane = state.settings.vane(input.params.vaneId);
  if (!vane || vane.ownerId !== user.id) throw new HttpError(404, TEXT.noVane);
  return vane.id;
}

export const dataSourcesArea = defineArea({
  name: 'dataSources',
  seed: seedDataSources,
  routes: ({ ctx }: AreaDeps<{ dataSources: DataSourcesSlice; settings: SettingsSlice }>) => [
    route('GET /api/vanes/:vaneId/mcp', (input) => {
      const vaneId = ownVane(ctx.state, input);
      sendJson(input.res, 200, {
        data: ctx.state.dataSources.connectionsOf(vaneId).map(({ vaneId: _vane, ...wire }) => wire),
      });
    }),
    route('GET /api/vanes/:vaneId/mcp/catalog', (input) => {
      const vaneId = ownVane(ctx.state, input);
      const connected = new Set(ctx.state.dataSources.connectionsOf(vaneId).map((c) => c.name));
      sendJson(input.res, 200, {
        data: ctx.state.dataSources.catalog.map((p) => ({ ...p, connected: connected.has(p.id) })),
      });
    }),
    route('POST /api/vanes/:vaneId/mcp/test', async (input) => {
      ownVane(ctx.state, input);
      const body = await readJsonRecord(input.req);
      const preset = ctx.state.dataSources.catalog.find((p) => p.id === body.presetId);
      if (!preset) throw new HttpError(404, TEXT.noPreset);
      const token = optionalText(body, 'token') ?? '';
      if (preset.keyRequired && !acceptableKey(token))
        return sendJson(input.res, 200, { ok: false, message: token ? TEXT.badKey : TEXT.needKey });
      sendJson(input.res, 200, { ok: true, message: TEXT.keyOk });
    }),
    route('POST /api/vanes/:vaneId/mcp/preset', async (input) => {
      const vaneId = ownVane(ctx.state, input);
      const body = await readJsonRecord(input.req);
      const { dataSources } = ctx.state;
      const preset = dataSources.catalog.find((p) => p.id === body.presetId);
      if (!preset) throw new HttpError(404, TEXT.noPreset);
      const token = optionalText(body, 'token') ?? '';
      if (preset.keyRequired && !acceptableKey(token)) throw new HttpError(400, TEXT.badKey);
      const existing = dataSources.connections.findIndex((c) => c.vaneId === vaneId && c.name === preset.id);
      if (existing !== -1) dataSources.connections.splice(existing, 1);
      dataSources.connections.push({
        vaneId,
        name: preset.id,
        domain: preset.domain,
        transport: 'http',
        url: `http://127.0.0.1/mcp/${preset.id}`,
        hasToken: token !== '',
      });
      sendJson(input.res, 201, { ok: true });
    }),
    route('POST /api/vanes/:vaneId/mcp', async (input) => {
      const vaneId = ownVane(ctx.state, input);
      const body = await readJsonRecord(input.req);
      const name = requireText(body, 'name');
      const transport = requireOneOf(body.transport, ['http', 'stdio'] as const, 'transport');
      const connection: ConnectionRecord = {
        vaneId,
        name,
        transport,
        hasToken: optionalText(body, 'token') !== undefined,
      };
      const domain = optionalText(body, 'domain');
      if (domain) connection.domain = domain;
      if (transport === 'http') {
        const url = requireText(body, 'url');
        if (!/^https?:\/\//i.test(url)) throw new HttpError(400, TEXT.badUrl);
        connection.url = url;
      } else {
        const args = Array.isArray(body.args) ? body.args.filter((a): a is string => typeof a === 'string') : [];
        connection.command = [requireText(body, 'command'), ...args].join(' ');
      }
      const list = ctx.state.dataSources.connections;
      const existing = list.findIndex((c) => c.vaneId === vaneId && c.name === name);
      if (existing !== -1) list.splice(existing, 1);
      list.push(connection);
      sendJson(input.res, 201, { ok: true });
    }),
    route('POST /api/vanes/:vaneId/mcp/oauth/start', async (input) => {
      const vaneId = ownVane(ctx.state, input);
      const body = await readJsonRecord(input.req);
      const name = requireText(body, 'name');
      const url = requireText(body, 'url');
      if (!/^https?:\/\//i.test(url)) throw new HttpError(400, TEXT.badUrl);
      const state = randomBytes(16).toString('hex');
      const pending: PendingOAuth = { vaneId, name, url };
      const domain = optionalText(body, 'domain');
      if (domain) pending.domain = domain;
      ctx.state.dataSources.pendingOAuth.set(state, pending);
      const base = `http://${input.req.headers.host ?? '127.0.0.1'}`;
      sendJson(input.res, 200, { authorizationUrl: `${base}/api/dev-oauth/authorize?state=${state}` });
    }),
    // The stand-in's own login page: it "logs in" and stores a token for the pending connection.
    route(
      'GET /api/dev-oauth/authorize',
      (input) => {
        const state = input.url.searchParams.get('state') ?? '';
        const pending = ctx.state.dataSources.pendingOAuth.get(state);
        if (!pending) return sendPage(input.res, '만료된 요청', `<p>${TEXT.oauthExpired}</p>`);
        sendPage(
          input.res,
          '데이터 소스 로그인',
          `<h1>${escapeHtml(pending.name)} 로그인</h1><p>오르베인 개발 서비스의 가짜 로그인 화면이에요.</p>` +
            `<form method="get" action="/api/dev-oauth/approve"><input type="hidden" name="state" value="${state}">` +
            `<button type="submit">로그인하고 허용</button></form>`,
        );
      },
      'none',
    ),
    route(
      'GET /api/dev-oauth/approve',
      (input) => {
        const state = input.url.searchParams.get('state') ?? '';
        const { dataSources } = ctx.state;
        const pending = dataSources.pendingOAuth.get(state);
        if (!pending) return sendPage(input.res, '만료된 요청', `<p>${TEXT.oauthExpired}</p>`);
        dataSources.pendingOAuth.delete(state);
        const existing = dataSources.connections.findIndex(
          (c) => c.vaneId === pending.vaneId && c.name === pending.name,
        );
        if (existing !== -1) dataSources.connections.splice(existing, 1);
        dataSources.connections.push({
          vaneId: pending.vaneId,
          name: pending.name,
          transport: 'http',
          url: pending.url,
          hasToken: true,
          authKind: 'oauth',
          ...(pending.domain ? { domain: pending.domain } : {}),
        });
        sendPage(input.res, '연결됨', '<p>연결됐어요. 이 창을 닫고 앱으로 돌아가세요.</p>');
      },
      'none',
    ),
    route('DELETE /api/vanes/:vaneId/mcp/:name', (input) => {
      const vaneId = ownVane(ctx.state, input);
      const list = ctx.state.dataSources.connections;
      const at = list.findIndex((c) => c.vaneId === vaneId && c.name === input.params.name);
      if (at === -1) throw new HttpError(404, TEXT.noConnection);
      list.splice(at, 1);
      sendEmpty(input.res);
    }),
  ],
});
