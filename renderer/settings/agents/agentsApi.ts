import { apiPath, apiRequest, runtimeProfilesApi, uploadToApi, userApi, vanesApi } from '../../core/api';
import { asText, isRecord } from '../../core/lib';
import { readModels, readRunStatus, type ModelChoice, type RunStatusRecord } from './agentRules';

export interface RuntimeProfile {
  id: string;
  name: string;
  description?: string;
  runtime: 'local' | 'container';
  containerTier: string;
  aiAccount: 'orvane' | 'byok';
  isDefault: boolean;
}

export interface RuntimeProfileInput {
  name: string;
  description?: string;
  runtime: 'local' | 'container';
  containerTier?: string;
  aiAccount: 'orvane' | 'byok';
}

function readProfile(value: unknown): RuntimeProfile | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  const billing = isRecord(value.cloudBilling) ? value.cloudBilling : {};
  const profile: RuntimeProfile = {
    id: asText(value.id),
    name: asText(value.name),
    runtime: value.runtime === 'local' ? 'local' : 'container',
    // A paid tier overrides the stored one for display.
    containerTier: asText(billing.paidTier) || asText(value.containerTier),
    aiAccount: value.aiAccount === 'orvane' ? 'orvane' : 'byok',
    isDefault: value.isDefault === true,
  };
  if (typeof value.description === 'string') profile.description = value.description;
  return profile;
}

const listOf = (value: unknown) =>
  Array.isArray(value) ? value : isRecord(value) && Array.isArray(value.data) ? value.data : [];

export const runtimeProfileApi = {
  list: async (signal?: AbortSignal): Promise<RuntimeProfile[]> =>
    listOf(await runtimeProfilesApi.list(signal))
      .map(readProfile)
      .filter((p): p is RuntimeProfile => p !== null),
  create: (input: RuntimeProfileInput) => runtimeProfilesApi.create(input),
  update: (id: string, input: RuntimeProfileInput) => runtimeProfilesApi.update(id, input),
  remove: (id: string) => runtimeProfilesApi.remove(id),
  setDefault: (id: string) => runtimeProfilesApi.setDefault(id),
};

export const accountApi = {
  /** The account's plan, or null when it has none or the read fails. */
  plan: async (signal?: AbortSignal): Promise<string | null> => {
    try {
      const body = await apiRequest<unknown>('GET', '/user/account-info', { signal });
      return isRecord(body) && typeof body.plan === 'string' && body.plan !== '' ? body.plan : null;
    } catch {
      return null;
    }
  },
  changePassword: (currentPassword: string, newPassword: string) =>
    apiRequest<unknown>('PATCH', '/user/me/password', { body: { currentPassword, newPassword } }),
};

export interface Profile {
  name: string;
  email: string;
  avatar: string;
}

export const profileApi = {
  me: async (): Promise<Profile> => {
    const body = await userApi.me();
    const record = isRecord(body) ? body : {};
    return { name: asText(record.name), email: asText(record.email), avatar: asText(record.avatar) };
  },
  setName: (name: string) => userApi.update({ name }),
  setPicture: async (file: File) => {
    const uploaded = await uploadToApi('image', file);
    await userApi.update({ avatar: uploaded.url });
  },
};

export const agentControlApi = {
  status: async (id: string, signal?: AbortSignal): Promise<RunStatusRecord> =>
    readRunStatus(await apiRequest<unknown>('GET', apiPath`/vanes/${id}/container-status`, { signal })),
  start: (id: string, containerTier: string) => vanesApi.start(id, containerTier ? { containerTier } : {}),
  stop: (id: string) => apiRequest<unknown>('POST', apiPath`/vanes/${id}/stop`, { body: {} }),
  setModel: (id: string, preferredModel: string) => vanesApi.update(id, { preferredModel }),
};

export const aiAccountApi = {
  /** Names of the connected providers, lower-cased; a failed read counts as none. */
  connected: async (): Promise<string[]> => {
    try {
      return listOf(await apiRequest<unknown>('GET', '/user/ai-providers'))
        .map((entry) => (isRecord(entry) ? asText(entry.provider) || asText(entry.name) : asText(entry)).toLowerCase())
        .filter((name) => name !== '');
    } catch {
      return [];
    }
  },
  connect: (providerId: string, apiKey: string) =>
    apiRequest<unknown>('POST', apiPath`/user/ai-providers/${providerId}`, { body: { apiKey: apiKey.trim() } }),
  models: async (serviceId: string): Promise<ModelChoice[]> => {
    try {
      return readModels(await apiRequest<unknown>('GET', apiPath`/ai-services/providers/${serviceId}/models`));
    } catch {
      return [];
    }
  },
};
