import { randomUUID } from 'node:crypto';
import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireUser, route, type RouteInput } from '../http/routes.ts';
import { intParam, isRecord, optionalText, requireText } from '../http/validators.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import { describeConversation, type RoomListState } from './rooms.ts';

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

const TEXT = {
  noChannel: '채널을 찾을 수 없어요.',
  badLimit: '동시 열린 문의 제한은 0 이상의 정수여야 해요.',
} as const;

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

/** The slices the channels area reads: its own and those of the inquiry rooms it lists. */
interface ChannelsState extends RoomListState {
  channels: ChannelsSlice;
}

function ownChannel(state: { channels: ChannelsSlice }, input: RouteInput): ChannelRecord {
  const user = requireUser(input);
  const channel = state.channels.channel(input.params.id);
  if (!channel || channel.ownerId !== user.id) throw new HttpError(404, TEXT.noChannel);
  return channel;
}

function wire({ ownerId: _owner, ...channel }: ChannelRecord) {
  return channel;
}

export const channelsArea = defineArea({
  name: 'channels',
  seed: seedChannels,
  routes: ({ ctx }: AreaDeps<ChannelsState>) => [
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
          openConversations: state.rooms.conversations.filter((r) => r.channelId === channel.id && r.status === 'open')
            .length,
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
    route('POST /api/channels', async (input) => {
      const user = requireUser(input);
      const body = await readJsonRecord(input.req);
      const id = `ch-${randomUUID().slice(0, 8)}`;
      const channel: ChannelRecord = {
        id,
        ownerId: user.id,
        name: requireText(body, 'name'),
        slug: id.slice(3),
        isActive: true,
        settings: { autoRespond: true, greeting: '', instructions: '', maxOpenConversations: 0 },
      };
      const description = optionalText(body, 'description');
      if (description) channel.description = description;
      ctx.state.channels.channels.push(channel);
      // The real service answers with the channel under "channel".
      sendJson(input.res, 201, { channel: wire(channel) });
    }),
    route('PATCH /api/channels/:id', async (input) => {
      const channel = ownChannel(ctx.state, input);
      const body = await readJsonRecord(input.req);
      if (body.name !== undefined) channel.name = requireText(body, 'name');
      if (body.description !== undefined) channel.description = optionalText(body, 'description') ?? '';
      if (typeof body.isActive === 'boolean') channel.isActive = body.isActive;
      if (isRecord(body.settings)) {
        const s = body.settings;
        if (typeof s.autoRespond === 'boolean') channel.settings.autoRespond = s.autoRespond;
        if (typeof s.greeting === 'string') channel.settings.greeting = s.greeting;
        if (typeof s.instructions === 'string') channel.settings.instructions = s.instructions;
        if (s.maxOpenConversations !== undefined) {
          const limit = s.maxOpenConversations;
          if (typeof limit !== 'number' || !Number.isInteger(limit) || limit < 0)
            throw new HttpError(400, TEXT.badLimit);
          channel.settings.maxOpenConversations = limit;
        }
      }
      sendJson(input.res, 200, wire(channel));
    }),
    route('DELETE /api/channels/:id', (input) => {
      const channel = ownChannel(ctx.state, input);
      const { state } = ctx;
      state.channels.channels.splice(state.channels.channels.indexOf(channel), 1);
      // Its inquiries stay, as ordinary rooms.
      for (const room of state.rooms.conversations) if (room.channelId === channel.id) room.channelId = null;
      sendEmpty(input.res);
    }),
  ],
});
