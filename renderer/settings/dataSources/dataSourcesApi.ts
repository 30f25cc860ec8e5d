import { apiPath, apiRequest, vanesApi } from '../../core/api';
import { asText, isRecord } from '../../core/lib';
import { readConnections, readPresets, type Connection, type Preset } from './dataSourceRules';

export const dataSourcesApi = {
  firstVaneId: async (): Promise<string | null> => {
    const body = await vanesApi.list();
    const first = Array.isArray(body) ? body[0] : undefined;
    return isRecord(first) && asText(first.id) !== '' ? asText(first.id) : null;
  },
  connections: async (vaneId: string, signal?: AbortSignal): Promise<Connection[]> =>
    readConnections(await apiRequest<unknown>('GET', apiPath`/vanes/${vaneId}/mcp`, { signal })),
  catalog: async (vaneId: string): Promise<Preset[]> => {
    try {
      return readPresets(await apiRequest<unknown>('GET', apiPath`/vanes/${vaneId}/mcp/catalog`));
    } catch {
      return [];
    }
  },
  test: async (vaneId: string, presetId: string, token: string): Promise<{ ok: boolean; message: string }> => {
    const body = await apiRequest<unknown>('POST', apiPath`/vanes/${vaneId}/mcp/test`, {
      body: token ? { presetId, token } : { presetId },
    });
    return { ok: isRecord(body) && body.ok === true, message: isRecord(body) ? asText(body.message) : '' };
  },
  connectPreset: (vaneId: string, presetId: string, token: string) =>
    apiRequest<unknown>('POST', apiPath`/vanes/${vaneId}/mcp/preset`, {
      body: token ? { presetId, token } : { presetId },
    }),
  add: (vaneId: string, body: Record<string, unknown>) =>
    apiRequest<unknown>('POST', apiPath`/vanes/${vaneId}/mcp`, { body }),
  startOAuth: async (vaneId: string, body: Record<string, unknown>): Promise<string> => {
    const answer = await apiRequest<unknown>('POST', apiPath`/vanes/${vaneId}/mcp/oauth/start`, { body });
    return isRecord(answer) ? asText(answer.authorizationUrl) : '';
  },
  remove: (vaneId: string, name: string) => apiRequest<unknown>('DELETE', apiPath`/vanes/${vaneId}/mcp/${name}`),
};
