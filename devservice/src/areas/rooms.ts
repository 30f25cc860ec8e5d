import { HttpError, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import { idList, intParam, optionalText, requireText } from '../http/validators.ts';
import { publicMessage, type AccountRecord, type ConversationRecord, type MessageRecord } from '../records.ts';
import { AGENT_SENDER_ID, SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';
import { roomDetailRoutes, type RoomDetailState } from './roomDetail.ts';
import { RoomsSlice } from './roomsSlice.ts';
import type { SettingsSlice } from './settingsSlice.ts';
import type { TasksSlice } from './tasksSlice.ts';
import { randomUUID } from 'node:crypto';
import type { AreaContext } from '../context.ts';

const TEXT = {
  noConversation: '대화방을 찾을 수 없어요.',
  noTab: '이 방의 탭을 찾을 수 없어요.',
  rootTab: '첫 탭은 닫을 수 없어요.',
  noTabs: '이 방에서는 탭을 만들 수 없어요.',
  titleMissing: '탭 이름을 입력해 주세요.',
  titleTooLong: '탭 이름은 60자까지 쓸 수 있어요.',
} as const;

const TITLE_MAX = 60;

/** The slices a room's listing reads. */
export interface RoomListState {
  rooms: RoomsSlice;
  settings: SettingsSlice;
  tasks: TasksSlice;
}

/** The conversation record as the service lists it for one user. */
export function describeConversation(
  state: RoomListState,
  c: ConversationRecord,
  userId: string,
): Record<string, unknown> {
  const last = state.rooms.messagesOf(c.id).at(-1);
  const vane = state.settings.vane(c.vaneId);
  const pending = state.tasks.pendingApprovals(userId).filter((a) => a.conversationId === c.id);
  return {
    id: c.id,
    title: c.title,
    type: c.type,
    vaneId: c.vaneId,
    vane: vane ? { id: vane.id, name: vane.name, teamId: vane.teamId, teamName: vane.teamName } : null,
    channelId: c.channelId,
    unreadCount: c.unreadCount,
    memberCount: c.memberIds.length,
    lastMessage: last
      ? { id: last.id, content: last.content, senderId: last.senderId, createdAt: last.createdAt }
      : null,
    lastMessageAt: last?.createdAt ?? c.createdAt,
    metadata: c.metadata,
    activeTaskCount: c.activeTaskCount,
    parentId: c.parentId,
    tabOrder: c.tabOrder,
    isWorking: c.isWorking,
    pendingApprovalCount: pending.length,
    ...(c.status !== undefined ? { status: c.status } : {}),
    ...(c.requesterName !== undefined ? { requesterName: c.requesterName } : {}),
    createdAt: c.createdAt,
  };
}

function memberConversation(state: { rooms: RoomsSlice }, user: AccountRecord, id: string): ConversationRecord {
  const conversation = state.rooms.conversation(id);
  if (!conversation || !conversation.memberIds.includes(user.id)) throw new HttpError(404, TEXT.noConversation);
  return conversation;
}

function seedRooms({ minutesAgo }: SeedWorld) {
  const { demo, minji, junho } = SEED_IDS;
  const base = {
    unreadCount: 0,
    metadata: {},
    parentId: null,
    tabOrder: 0,
    isWorking: false,
    activeTaskCount: 0,
    channelId: null,
  };
  const conversations: ConversationRecord[] = [
    {
      ...base,
      id: 'c-hana',
      title: '하나',
      type: 'AI_ASSISTANT',
      vaneId: SEED_IDS.vaneHana,
      memberIds: [demo],
      createdAt: minutesAgo(60 * 24 * 30),
    },
    // A tabbed agent room: the root above and two tabs under it.
    {
      ...base,
      id: 'c-hana-research',
      title: '자료 조사',
      type: 'AI_ASSISTANT',
      vaneId: SEED_IDS.vaneHana,
      memberIds: [demo],
      parentId: 'c-hana',
      tabOrder: 1,
      createdAt: minutesAgo(60 * 24 * 2),
    },
    {
      ...base,
      id: 'c-hana-release',
      title: '배포 준비',
      type: 'AI_ASSISTANT',
      vaneId: SEED_IDS.vaneHana,
      memberIds: [demo],
      parentId: 'c-hana',
      tabOrder: 2,
      createdAt: minutesAgo(60 * 24),
    },
    {
      ...base,
      id: 'c-dal',
      title: '달 · 주간 업무',
      type: 'AI_ASSISTANT',
      vaneId: SEED_IDS.vaneDal,
      memberIds: [demo],
      unreadCount: 1,
      activeTaskCount: 1,
      createdAt: minutesAgo(60 * 24 * 12),
    },
    {
      ...base,
      id: 'c-team',
      title: '프로젝트 팀',
      type: 'CHAT',
      vaneId: null,
      memberIds: [demo, minji, junho],
      unreadCount: 2,
      createdAt: minutesAgo(60 * 24 * 7),
    },
    {
      ...base,
      id: 'c-minji',
      title: '김민지',
      type: 'CHAT',
      vaneId: null,
      memberIds: [demo, minji],
      createdAt: minutesAgo(60 * 24 * 3),
    },
  ];

  const names: Record<string, string> = { [demo]: '데모 사용자', [minji]: '김민지', [junho]: '이준호' };
  const message = (
    id: string,
    conversationId: string,
    senderId: string,
    content: string,
    minutes: number,
  ): MessageRecord => ({
    id,
    conversationId,
    senderId,
    senderName: senderId === AGENT_SENDER_ID ? '바네' : (names[senderId] ?? ''),
    content,
    type: 'text',
    createdAt: minutesAgo(minutes),
    isProgress: false,
    isRead: true,
  });

  const messages: MessageRecord[] = [
    message('m-hana-1', 'c-hana', demo, '어제 만든 보고서 요약해 줄래?', 180),
    message(
      'm-hana-2',
      'c-hana',
      AGENT_SENDER_ID,
      '## 보고서 요약\n\n- 신규 가입 **12%** 증가\n- 이탈률은 지난주와 같아요\n\n```ts\nconst growth = 0.12;\n```',
      179,
    ),
    message('m-research-1', 'c-hana-research', demo, '경쟁 서비스 가격표 모아 줘', 150),
    message(
      'm-research-2',
      'c-hana-research',
      AGENT_SENDER_ID,
      '세 곳의 가격표를 표로 정리했어요.\n\n| 서비스 | 기본 | 팀 | 기업 |\n|---|---|---|---|\n| 가온 | 9,900원 | 29,000원 | 문의 |\n| 나래 | 12,000원 | 35,000원 | 99,000원 |\n| 다온 | 무료 | 19,000원 | 59,000원 |\n\n팀 요금은 **다온**이 가장 낮아요.',
      149,
    ),
    message('m-release-1', 'c-hana-release', demo, '배포 체크리스트 만들어 줘', 70),
    message('m-release-2', 'c-hana-release', AGENT_SENDER_ID, '- [ ] 변경 기록\n- [ ] 빌드 확인\n- [ ] 공지', 69),
    message('m-dal-1', 'c-dal', demo, '이번 주 회의 일정 정리해 줘', 95),
    message(
      'm-dal-2',
      'c-dal',
      AGENT_SENDER_ID,
      '이번 주 회의는 **3건**이에요.\n\n1. 월 10:00 기획\n2. 수 14:00 디자인\n3. 금 16:00 회고',
      94,
    ),
    message('m-team-1', 'c-team', minji, '오늘 배포 몇 시에 하나요?', 40),
    message('m-team-2', 'c-team', junho, '5시쯤 생각하고 있어요', 30),
    message('m-minji-1', 'c-minji', minji, '자료 보내 드렸어요!', 15),
    message('m-minji-2', 'c-minji', demo, '고마워요 확인할게요', 12),
  ];
  return new RoomsSlice(
    [...conversations, ...seedInquiries(minutesAgo)],
    [...messages, ...inquiryMessages(minutesAgo)],
    {
      'c-hana': [
        { id: 'file-plan', originalName: '영업 계획.pdf', size: 2_516_582, indexedAt: minutesAgo(300) },
        { id: 'file-logo', originalName: 'logo.png', size: 100, indexedAt: null },
      ],
    },
    {
      'c-hana': [{ id: 'kn-pricing', title: '요금제 가격표', domain: '영업' }],
      'c-dal': [{ id: 'kn-meetings', title: '정기 회의 시간', domain: '일정' }],
    },
  );
}

/** The inquiry rooms of the seeded channel (listed by the channel, not in the room list). */
function seedInquiries(minutesAgo: SeedWorld['minutesAgo']): ConversationRecord[] {
  const inquiry = (id: string, requesterName: string, status: string, minutes: number): ConversationRecord => ({
    id,
    title: `${requesterName} 님의 문의`,
    type: 'AI_ASSISTANT',
    vaneId: SEED_IDS.vaneHana,
    memberIds: [SEED_IDS.demo],
    unreadCount: status === 'open' ? 1 : 0,
    metadata: {},
    parentId: null,
    tabOrder: 0,
    isWorking: false,
    activeTaskCount: 0,
    channelId: SEED_IDS.channel,
    status,
    requesterName,
    createdAt: minutesAgo(minutes),
  });
  return [inquiry('c-inquiry-1', '박서연', 'open', 50), inquiry('c-inquiry-2', '최도윤', 'closed', 60 * 26)];
}

function inquiryMessages(minutesAgo: SeedWorld['minutesAgo']): MessageRecord[] {
  const message = (
    id: string,
    conversationId: string,
    senderId: string,
    senderName: string,
    content: string,
    minutes: number,
  ): MessageRecord => ({
    id,
    conversationId,
    senderId,
    senderName,
    content,
    type: 'text',
    createdAt: minutesAgo(minutes),
    isProgress: false,
    isRead: senderId !== 'guest',
  });
  return [
    message('m-inq-1', 'c-inquiry-1', 'guest', '박서연', '단체 주문도 가능한가요?', 50),
    message(
      'm-inq-2',
      'c-inquiry-1',
      AGENT_SENDER_ID,
      '바네',
      '네, 20개부터 단체 주문을 받아요. 수량을 알려 주시겠어요?',
      49,
    ),
    message('m-inq-3', 'c-inquiry-2', 'guest', '최도윤', '영수증 재발급 부탁드려요', 60 * 26),
    message('m-inq-4', 'c-inquiry-2', AGENT_SENDER_ID, '바네', '메일로 다시 보내 드렸어요.', 60 * 26 - 1),
  ];
}

export const roomsArea = defineArea({
  name: 'rooms',
  seed: seedRooms,
  routes: ({ ctx, agent }: AreaDeps<RoomListState & RoomDetailState>) => [
    ...roomDetailRoutes(ctx),
    route('GET /api/conversations', (input) => {
      const user = requireUser(input);
      const state = ctx.state;
      sendJson(
        input.res,
        200,
        state.rooms.roomsOf(user.id).map((c) => describeConversation(state, c, user.id)),
      );
    }),
    route('GET /api/conversations/:id/messages', (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const limit = intParam(input.url.searchParams.get('limit'), { min: 1, max: 200, fallback: 50 });
      // As the service does: a member reading the messages has read the room.
      conversation.unreadCount = 0;
      sendJson(input.res, 200, ctx.state.rooms.messagesOf(conversation.id).slice(-limit).map(publicMessage));
    }),
    route('GET /api/conversations/:id/tabs', (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const rootId = conversation.parentId ?? conversation.id;
      const root = ctx.state.rooms.conversation(rootId) ?? conversation;
      const tabs = [root, ...ctx.state.rooms.conversations.filter((c) => c.parentId === rootId)]
        .sort((a, b) => a.tabOrder - b.tabOrder)
        .map((c) => ({
          id: c.id,
          title: c.title,
          isRoot: c.id === rootId,
          tabOrder: c.tabOrder,
          isWorking: c.isWorking,
        }));
      sendJson(input.res, 200, { rootId, tabs, canCreateTabs: root.type === 'AI_ASSISTANT' });
    }),
    route('POST /api/conversations/:id/tabs', async (input) => {
      const user = requireUser(input);
      const conversation = memberConversation(ctx.state, user, input.params.id);
      const body = await readJsonRecord(input.req);
      const asked = optionalText(body, 'title')?.trim();
      if (asked && asked.length > TITLE_MAX) throw new HttpError(400, TEXT.titleTooLong);
      const rooms = ctx.state.rooms;
      const root = rooms.conversation(conversation.parentId ?? conversation.id) ?? conversation;
      if (root.type !== 'AI_ASSISTANT' || root.channelId !== null) throw new HttpError(400, TEXT.noTabs);
      const siblings = rooms.conversations.filter((c) => c.parentId === root.id);
      const tabOrder = Math.max(0, ...siblings.map((c) => c.tabOrder)) + 1;
      const tab: ConversationRecord = {
        ...root,
        id: `c-${randomUUID()}`,
        title: asked || `새 탭 ${siblings.length + 1}`,
        parentId: root.id,
        tabOrder,
        unreadCount: 0,
        isWorking: false,
        activeTaskCount: 0,
        memberIds: [...root.memberIds],
        metadata: { ...root.metadata },
        createdAt: new Date().toISOString(),
      };
      rooms.conversations.push(tab);
      tabsChanged(ctx, root);
      sendJson(input.res, 201, { id: tab.id, title: tab.title, tabOrder: tab.tabOrder, isRoot: false });
    }),
    route('PATCH /api/conversations/:id', async (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const title = requireText(await readJsonRecord(input.req), 'title', TEXT.titleMissing);
      if (title.length > TITLE_MAX) throw new HttpError(400, TEXT.titleTooLong);
      conversation.title = title;
      tabsChanged(ctx, ctx.state.rooms.conversation(conversation.parentId ?? conversation.id) ?? conversation);
      sendJson(input.res, 200, { id: conversation.id, title });
    }),
    route('DELETE /api/conversations/:id/tabs/:tabId', (input) => {
      const root = memberConversation(ctx.state, requireUser(input), input.params.id);
      const rooms = ctx.state.rooms;
      if (input.params.tabId === root.id) throw new HttpError(400, TEXT.rootTab);
      const index = rooms.conversations.findIndex((c) => c.id === input.params.tabId && c.parentId === root.id);
      if (index < 0) throw new HttpError(404, TEXT.noTab);
      // The tab leaves the lists; its messages are kept.
      rooms.conversations.splice(index, 1);
      tabsChanged(ctx, root);
      sendEmpty(input.res, 204);
    }),
    route('POST /api/conversations/:id/stop', async (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const body = await readJsonRecord(input.req);
      const messageId = optionalText(body, 'messageId') || undefined;
      sendJson(input.res, 200, { ok: true, stopping: agent.stop(conversation.id, messageId) });
    }),
    route('GET /api/conversations/:id/browser/frame', (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const frame = ctx.state.rooms.frames.get(conversation.id);
      if (frame) sendJson(input.res, 200, frame);
      else sendEmpty(input.res, 204);
    }),
    route('GET /api/conversations/:id/activities', (input) => {
      const conversation = memberConversation(ctx.state, requireUser(input), input.params.id);
      const events = idList(input.url.searchParams.get('messageIds')).flatMap(
        (id) => ctx.state.rooms.activities.get(id) ?? [],
      );
      sendJson(
        input.res,
        200,
        events.filter((e) => e.conversationId === conversation.id),
      );
    }),
  ],
});

/** Tells the members of a tabbed room that its tabs changed. */
function tabsChanged(ctx: AreaContext<unknown>, root: ConversationRecord): void {
  for (const member of root.memberIds) {
    ctx.broadcast.toUser(member, 'room:tabs_changed', { rootId: root.id });
  }
}
