import { apiPath, apiRequest, userApi } from '../../core/api';
import { isRecord } from '../../core/lib';
import { readEntry, type NewVaultEntry, type VaultEntry } from './vaultRules';

export const vaultApi = {
  list: async (signal?: AbortSignal): Promise<VaultEntry[]> => {
    const body = await apiRequest<unknown>('GET', '/vault', { signal });
    const rows = isRecord(body) && Array.isArray(body.data) ? body.data : [];
    return rows.map(readEntry).filter((e): e is VaultEntry => e !== null);
  },
  save: (entry: NewVaultEntry) => apiRequest<unknown>('POST', '/vault', { body: entry }),
  remove: (id: string) => apiRequest<unknown>('DELETE', apiPath`/vault/${id}`),
};

export const accountApi = {
  deleteAccount: () => userApi.remove(),
};
