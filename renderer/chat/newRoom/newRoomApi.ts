import { apiPath, apiRequest, conversationsApi, runtimeProfilesApi, vanesApi } from '../../core/api';

export const newRoomApi = {
  searchUsers: (q: string, signal?: AbortSignal) =>
    apiRequest<unknown>('GET', '/users/search', { query: { q }, signal }),
  createPeopleRoom: (title: string | undefined, memberIds: string[]) =>
    conversationsApi.create({ type: 'CHAT', ...(title !== undefined ? { title } : {}), memberIds }),
  inviteByEmail: (conversationId: string, emails: string[]) =>
    apiRequest('POST', apiPath`/conversations/${conversationId}/invite/email`, { body: { emails } }),
  listAgents: () => vanesApi.list(),
  listProfiles: () => runtimeProfilesApi.list(),
  createAgentRoom: (vaneId: string) => conversationsApi.create({ type: 'AI_ASSISTANT', title: '바네와 대화', vaneId }),
  setRoomProfile: (conversationId: string, runtimeProfileId: string) =>
    conversationsApi.setRuntimeProfile(conversationId, runtimeProfileId),
  createAgent: (config: unknown) => vanesApi.create({ name: '바네', type: 'BASIC', config }),
  startRuntime: (vaneId: string, tier: string) => vanesApi.start(vaneId, { containerConfig: { tier } }),
};

export function createdId(answer: { id?: unknown } | null): string {
  const id = answer && typeof answer.id === 'string' ? answer.id : '';
  if (!id) throw new Error('no id in the answer');
  return id;
}
