import { apiPath, apiRequest } from '../../core/api';

export const newRoomApi = {
  searchUsers: (q: string, signal?: AbortSignal) =>
    apiRequest<unknown>('GET', '/users/search', { query: { q }, signal }),
  createPeopleRoom: (title: string | undefined, memberIds: string[]) =>
    apiRequest<{ id?: unknown } | null>('POST', '/conversations', {
      body: { type: 'CHAT', ...(title !== undefined ? { title } : {}), memberIds },
    }),
  inviteByEmail: (conversationId: string, emails: string[]) =>
    apiRequest('POST', apiPath`/conversations/${conversationId}/invite/email`, { body: { emails } }),
  listAgents: () => apiRequest<unknown>('GET', '/vanes'),
  listProfiles: () => apiRequest<unknown>('GET', '/runtime-profiles'),
  createAgentRoom: (vaneId: string) =>
    apiRequest<{ id?: unknown } | null>('POST', '/conversations', {
      body: { type: 'AI_ASSISTANT', title: '바네와 대화', vaneId },
    }),
  setRoomProfile: (conversationId: string, runtimeProfileId: string) =>
    apiRequest('PATCH', apiPath`/conversations/${conversationId}/metadata`, { body: { runtimeProfileId } }),
  createAgent: (config: unknown) =>
    apiRequest<{ id?: unknown } | null>('POST', '/vanes', { body: { name: '바네', type: 'BASIC', config } }),
  startRuntime: (vaneId: string, tier: string) =>
    apiRequest('POST', apiPath`/vanes/${vaneId}/start`, { body: { containerConfig: { tier } } }),
};

export function createdId(answer: { id?: unknown } | null): string {
  const id = answer && typeof answer.id === 'string' ? answer.id : '';
  if (!id) throw new Error('no id in the answer');
  return id;
}
