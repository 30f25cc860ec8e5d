import { HttpError, sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
import type { SeedWorld } from '../seed.ts';
import { SEED_IDS } from '../seed.ts';
import type { ServiceState } from '../state.ts';
import { defineArea } from './area.ts';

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

const TEXT = { noVane: '바네를 찾을 수 없어요.' } as const;

export class DataSourcesSlice {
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

function ownVane(state: ServiceState, input: RouteInput): string {
  const user = requireUser(input);
  const vane = state.settings.vane(input.params.vaneId);
  if (!vane || vane.ownerId !== user.id) throw new HttpError(404, TEXT.noVane);
  return vane.id;
}

export const dataSourcesArea = defineArea({
  name: 'dataSources',
  seed: seedDataSources,
  routes: ({ ctx }) => [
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
  ],
});
