import { apiPath, apiRequest } from '../../core/api';
import { asFiniteNumber, isRecord } from '../../core/lib';
import {
  readChannel,
  readCreated,
  readInquiry,
  type Channel,
  type ChannelPatch,
  type Inquiry,
  type StatusFilter,
} from './channelRules';

export const channelsApi = {
  list: async (signal?: AbortSignal): Promise<Channel[]> => {
    const body = await apiRequest<unknown>('GET', '/channels', { signal });
    const rows = isRecord(body) && Array.isArray(body.channels) ? body.channels : [];
    return rows.map(readChannel).filter((c): c is Channel => c !== null);
  },
  conversations: async (
    id: string,
    status: StatusFilter,
    signal?: AbortSignal,
  ): Promise<{ items: Inquiry[]; total: number }> => {
    const body = await apiRequest<unknown>('GET', apiPath`/channels/${id}/conversations`, {
      signal,
      query: { page: '1', limit: '50', status: status === 'all' ? undefined : status },
    });
    const rows = isRecord(body) && Array.isArray(body.items) ? body.items : [];
    const items = rows.map(readInquiry).filter((i): i is Inquiry => i !== null);
    const total = isRecord(body) ? asFiniteNumber(body.total) : undefined;
    return { items, total: total ?? items.length };
  },
  /** The new channel; an answer without a slug is a failure. */
  create: async (name: string, description: string): Promise<Channel> => {
    const body = await apiRequest<unknown>('POST', '/channels', {
      body: description ? { name, description } : { name },
    });
    const channel = readCreated(body);
    if (!channel) throw new Error('created channel without a slug');
    return channel;
  },
  update: (id: string, patch: ChannelPatch) => apiRequest<unknown>('PATCH', apiPath`/channels/${id}`, { body: patch }),
  remove: (id: string) => apiRequest<unknown>('DELETE', apiPath`/channels/${id}`),
};
