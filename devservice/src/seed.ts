import type { AccountRecord, ConversationRecord, MessageRecord, VaneRecord } from './records.ts';

export const AGENT_SENDER_ID = 'ai-vane';

export interface DemoCredentials {
  email: string;
  password: string;
}

/** Default sign-in of the seeded demo account; both can be overridden at start. */
export const DEFAULT_DEMO_CREDENTIALS: DemoCredentials = {
  email: 'demo@orvane.dev',
  password: 'orvane-demo',
};

export interface Seed {
  accounts: AccountRecord[];
  vanes: VaneRecord[];
  conversations: ConversationRecord[];
  messages: MessageRecord[];
}

function minutesAgo(now: number, minutes: number): string {
  return new Date(now - minutes * 60_000).toISOString();
}

/**
 * The demo world: one signed-in user with two agents, two agent rooms and
 * two people rooms. A second account exists so that two clients can talk.
 */
export function buildSeed(credentials: DemoCredentials, now = Date.now()): Seed {
  const demo = 'u-demo';
  const minji = 'u-minji';
  const junho = 'u-junho';
  const accounts: AccountRecord[] = [
    { id: demo, name: '데모 사용자', email: credentials.email, avatar: null, password: credentials.password },
    { id: minji, name: '김민지', email: 'minji@orvane.dev', avatar: null, password: credentials.password },
    { id: junho, name: '이준호', email: 'junho@orvane.dev', avatar: null, password: credentials.password },
  ];

  const vanes: VaneRecord[] = [
    {
      id: 'v-hana',
      name: '하나',
      type: 'BASIC',
      description: '코드와 문서를 함께 다루는 바네',
      ownerId: demo,
      teamId: null,
      teamName: null,
      preferredModel: 'claude-sonnet',
      status: 'ready',
      createdAt: minutesAgo(now, 60 * 24 * 30),
    },
    {
      id: 'v-dal',
      name: '달',
      type: 'BASIC',
      description: '일정과 메일을 챙기는 바네',
      ownerId: demo,
      teamId: 't-studio',
      teamName: '오르베인 스튜디오',
      preferredModel: 'gpt-4o',
      status: 'ready',
      createdAt: minutesAgo(now, 60 * 24 * 12),
    },
  ];

  const base = { unreadCount: 0, metadata: {}, parentId: null, tabOrder: 0, isWorking: false, activeTaskCount: 0 };
  const conversations: ConversationRecord[] = [
    {
      ...base,
      id: 'c-hana',
      title: '하나',
      type: 'AI_ASSISTANT',
      vaneId: 'v-hana',
      memberIds: [demo],
      createdAt: minutesAgo(now, 60 * 24 * 30),
    },
    {
      ...base,
      id: 'c-dal',
      title: '달 · 주간 업무',
      type: 'AI_ASSISTANT',
      vaneId: 'v-dal',
      memberIds: [demo],
      unreadCount: 1,
      activeTaskCount: 1,
      createdAt: minutesAgo(now, 60 * 24 * 12),
    },
    {
      ...base,
      id: 'c-team',
      title: '프로젝트 팀',
      type: 'CHAT',
      vaneId: null,
      memberIds: [demo, minji, junho],
      unreadCount: 2,
      createdAt: minutesAgo(now, 60 * 24 * 7),
    },
    {
      ...base,
      id: 'c-minji',
      title: '김민지',
      type: 'CHAT',
      vaneId: null,
      memberIds: [demo, minji],
      createdAt: minutesAgo(now, 60 * 24 * 3),
    },
  ];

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
    senderName: senderId === AGENT_SENDER_ID ? '바네' : (accounts.find((a) => a.id === senderId)?.name ?? ''),
    content,
    type: 'text',
    createdAt: minutesAgo(now, minutes),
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

  return { accounts, vanes, conversations, messages };
}
