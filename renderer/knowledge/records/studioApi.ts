import { apiClient, apiPath, presignedUrl, withQuery, type UploadedFile } from '../../core/api';
import {
  readCard,
  readCards,
  readCategories,
  readSource,
  readSourceDetail,
  readSources,
  type KnowledgeSource,
} from './records';

// Calls on taught sources and their cards, on service paths. Every id goes
// through apiPath, so an id from the address can never reach another endpoint.

export type TeachRecord = Record<string, unknown> & { kind: string; fileIds: string[]; teamId?: string };

const scoped = (path: string, teamId?: string | null, extra: Record<string, string> = {}) =>
  withQuery(path, { ...extra, teamId: teamId || undefined });

export const studioApi = {
  list: async (teamId: string | null, signal?: AbortSignal) =>
    readSources(await apiClient.get(scoped('/api/knowledge/sources', teamId), { signal })),
  categories: async (teamId: string | null, signal?: AbortSignal) =>
    readCategories(await apiClient.get(scoped('/api/knowledge/categories', teamId), { signal })),
  domainCards: async (domain: string, teamId: string | null, signal?: AbortSignal) =>
    readCards(await apiClient.get(scoped('/api/knowledge', teamId, { domain, take: '200' }), { signal })),
  card: async (id: string, signal?: AbortSignal) => {
    const card = readCard(await apiClient.get(apiPath`/api/knowledge/cards/${id}`, { signal }));
    if (!card) throw new Error('unreadable card');
    return card;
  },
  get: async (id: string, signal?: AbortSignal) => {
    const source = readSourceDetail(await apiClient.get(apiPath`/api/knowledge/sources/${id}`, { signal }));
    if (!source) throw new Error('unreadable source');
    return source;
  },
  reprocess: (id: string, correction?: string) =>
    apiClient.post(apiPath`/api/knowledge/sources/${id}/reprocess`, correction ? { correction } : {}),
  remove: (id: string, withCards: boolean) =>
    apiClient.delete(`${apiPath`/api/knowledge/sources/${id}`}?withCards=${withCards ? 'true' : 'false'}`),
  releaseCard: (cardId: string) => apiClient.post(apiPath`/api/knowledge/${cardId}/review`, { decision: 'approve' }),
  removeCard: (cardId: string) => apiClient.delete(apiPath`/api/knowledge/${cardId}`),
  fileAddress: async (fileId: string) => {
    const url = (await presignedUrl(fileId)) ?? '';
    if (!/^https?:\/\//i.test(url)) throw new Error('no file address');
    return url;
  },
  create: async (record: TeachRecord): Promise<KnowledgeSource> => {
    const source = readSource(await apiClient.post('/api/knowledge/sources', record));
    if (!source) throw new Error('unreadable source');
    return source;
  },
  uploadImage: (file: Blob, name?: string): Promise<UploadedFile> => apiClient.uploadImage(file, name),
  uploadFile: (file: Blob, name?: string): Promise<UploadedFile> => apiClient.uploadFile(file, name),
};
