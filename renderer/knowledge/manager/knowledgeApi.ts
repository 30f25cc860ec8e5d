import { apiPath, apiRequest, conversationsApi, uploadToApi } from '../../core/api';
import { asFiniteNumber, asText, isRecord } from '../../core/lib';
import { readCards } from '../records';
import { readFolders, roomChoices, type AccessLevel } from './folderRules';

export interface KnowledgeSummary {
  total: number;
  recentWeek: number;
  pendingReview: number;
}

export interface StructureDomain {
  name: string;
  count: number;
  lastAt: string | null;
  folders: { id: string; path: string; accessLevel: string; count: number }[];
  unfiledCount: number;
  entities: { name: string; count: number }[];
}

export interface KnowledgeStructure {
  domains: StructureDomain[];
  cardCount: number;
  folderCount: number;
}

const count = (value: unknown) => Math.max(0, Math.trunc(asFiniteNumber(value) ?? 0));
const list = (value: unknown) => (Array.isArray(value) ? value.filter(isRecord) : []);
const team = (teamId: string | null) => (teamId ? { teamId } : {});

function readStructure(value: unknown): KnowledgeStructure {
  const body = isRecord(value) ? value : {};
  return {
    domains: list(body.domains).map((d) => ({
      name: asText(d.name),
      count: count(d.count),
      lastAt: typeof d.lastAt === 'string' ? d.lastAt : null,
      folders: list(d.folders).map((f) => ({
        id: asText(f.id),
        path: asText(f.path),
        accessLevel: asText(f.accessLevel),
        count: count(f.count),
      })),
      unfiledCount: count(d.unfiledCount),
      entities: list(d.entities).map((e) => ({ name: asText(e.name), count: count(e.count) })),
    })),
    cardCount: count(body.cardCount),
    folderCount: count(body.folderCount),
  };
}

/** The knowledge manager's calls, API-relative. */
export const knowledgeApi = {
  getFolders: async (teamId: string | null, signal?: AbortSignal) =>
    readFolders(await apiRequest('GET', '/vault/folders', { query: team(teamId), signal })),
  createFolder: (name: string, teamId: string | null, parentId?: string) =>
    apiRequest('POST', '/vault/folders', { body: { name, ...team(teamId), ...(parentId ? { parentId } : {}) } }),
  renameFolder: (id: string, name: string) => apiRequest('PATCH', apiPath`/vault/folders/${id}`, { body: { name } }),
  updateFolderAccess: (id: string, accessLevel: AccessLevel, roomId: string | null, cascade: boolean) =>
    apiRequest('PATCH', apiPath`/vault/folders/${id}`, { body: { accessLevel, roomId, cascade } }),
  deleteFolder: (id: string) => apiRequest('DELETE', apiPath`/vault/folders/${id}`),
  getSummary: async (teamId: string | null, signal?: AbortSignal): Promise<KnowledgeSummary> => {
    const body = await apiRequest('GET', '/knowledge/summary', { query: team(teamId), signal });
    const s = isRecord(body) ? body : {};
    return { total: count(s.total), recentWeek: count(s.recentWeek), pendingReview: count(s.pendingReview) };
  },
  getItems: async (query: Record<string, string | undefined>, signal?: AbortSignal) =>
    readCards(await apiRequest('GET', '/knowledge', { query, signal })),
  getStructure: async (teamId: string | null, signal?: AbortSignal) =>
    readStructure(await apiRequest('GET', '/knowledge/structure', { query: team(teamId), signal })),
  updateItem: (
    id: string,
    change: { title: string; summary: string } | { folderId: string | null } | { accessRoomId: null },
  ) => apiRequest('PATCH', apiPath`/knowledge/${id}`, { body: change }),
  deleteItem: (id: string) => apiRequest('DELETE', apiPath`/knowledge/${id}`),
  reviewItem: (id: string, decision: 'approve' | 'reject') =>
    apiRequest('POST', apiPath`/knowledge/${id}/review`, { body: { decision } }),
  linkProject: async (path: string): Promise<string> => {
    const body = await apiRequest('POST', '/knowledge/link-project', { body: { path: path.trim() } });
    return isRecord(body) ? asText(body.title) : '';
  },
  capture: (title: string, content: string, folderId: string | null, teamId: string | null) =>
    apiRequest('POST', '/knowledge/capture', {
      body: { ...(title ? { title } : {}), content, folderId, ...team(teamId) },
    }),
  uploadAndIngest: async (file: File, folderId: string | null, teamId: string | null) => {
    const uploaded = await uploadToApi(file.type.startsWith('image/') ? 'image' : 'file', file, undefined, file.name);
    await apiRequest('POST', '/knowledge/ingest', { body: { fileId: uploaded.id, folderId, ...team(teamId) } });
  },
  getRooms: async () => roomChoices(await conversationsApi.list()),
};
