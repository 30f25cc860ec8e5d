import { HttpError, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { intParam } from '../http/validators.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea } from './area.ts';
import { describeConversation } from './rooms.ts';

/** A public inquiry desk; its inquiries are rooms (rooms area) carrying its channelId. */
export interface ChannelRecord {
  id: string;
  ownerId: string;
  name: string;
  slug: string;
  description?: string;
  isActive: boolean;
  settings: { autoRespond: boolean; greeting: string; instructions: string; maxOpenConversations: number };
}

const TEXT = { noChannel: '채널을 찾을 수 없어요.' } as const;

export class ChannelsSlice {
  constructor(readonly channels: ChannelRecord[]) {}

  channel(id: string): ChannelRecord | undefined {
    return this.channels.find((c) => c.id === id);
  }
}

function seedChannels(_world: SeedWorld): ChannelsSlice {
  return new ChannelsSlice([
    {
      id: SEED_IDS.channel,
      ownerId: SEED_IDS.demo,
      name: '홈페이지 문의',
      slug: 'orvane-studio',
      description: '주문과 배송 문의를 받아요.',
      isActive: true,
      settings: {
        autoRespond: true,
        greeting: '안녕하세요! 무엇을 도와드릴까요?',
        instructions: '',
        maxOpenConversations: 0,
      },
    },
  ]);
}

export const channelsArea = defineArea({
  name: 'channels',
  seed: seedChannels,
  routes: ({ ctx }) => [
    route('GET /api/channels', (input) => {
      const user = requireUser(input);
      const { state } = ctx;
      const channels = state.channels.channels
        .filter((c) => c.ownerId === user.id)
        .map(({ ownerId: _owner, ...channel }) => ({
          ...channel,
          unreadCount: state.rooms.conversations
            .filter((r) => r.channelId === channel.id)
            .reduce((sum, r) => sum + r.unreadCount, 0),
        }));
      sendJson(input.res, 200, { channels });
    }),
    route('GET /api/channels/:id/conversations', (input) => {
      const user = requireUser(input);
      const { state } = ctx;
      const channel = state.channels.channel(input.params.id);
      if (!channel || channel.ownerId !== user.id) throw new HttpError(404, TEXT.noChannel);
      const status = input.url.searchParams.get('status');
      const page = intParam(input.url.searchParams.get('page'), { min: 1, max: 10_000, fallback: 1 });
      const limit = intParam(input.url.searchParams.get('limit'), { min: 1, max: 200, fallback: 50 });
      const rooms = state.rooms.conversations.filter(
        (r) => r.channelId === channel.id && (!status || r.status === status),
      );
      const items = rooms.slice((page - 1) * limit, page * limit).map((r) => describeConversation(state, r, user.id));
      sendJson(input.res, 200, { items, total: rooms.length });
    }),
  ],
});
