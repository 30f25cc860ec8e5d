import { asFiniteNumber, asText, isRecord } from '../../core/lib';

export const AGENT_MEMBER_ID = 'ai-vane';

export interface Member {
  id: string;
  name: string;
  email: string;
  avatar: string;
  role: string | null;
}

/** Members of a conversation record: user records or memberships holding a `user`; entries without id dropped. */
export function toMembers(conversation: unknown): Member[] {
  const list = isRecord(conversation) && Array.isArray(conversation.members) ? conversation.members : [];
  const out: Member[] = [];
  for (const entry of list) {
    if (!isRecord(entry)) continue;
    const user = isRecord(entry.user) ? entry.user : entry;
    const id = asText(user.id);
    if (id === '') continue;
    out.push({
      id,
      name: asText(user.name),
      email: asText(user.email),
      avatar: asText(user.avatar),
      role: asText(entry.role) || null,
    });
  }
  return out;
}

export function memberName(member: Pick<Member, 'name' | 'email'>): string {
  return member.name || member.email || '사용자';
}

export function roleLabel(role: string | null): string {
  return role === 'OWNER' ? '방 개설자' : role === 'ADMIN' ? '관리자' : '';
}

export function participants(members: readonly Member[]): Member[] {
  return members.filter((m) => m.id !== AGENT_MEMBER_ID);
}

export type MembersLoad = { state: 'loading' } | { state: 'failed' } | { state: 'loaded'; members: Member[] };

/**
 * Whether leaving is offered: always in a people room; in an agent room only once the member list
 * has loaded and shows nobody else (leaving ends the room and stops its running work).
 */
export function canLeave(load: MembersLoad, agentRoom: boolean, userId: string | null): boolean {
  if (!agentRoom) return true;
  if (load.state !== 'loaded') return false;
  return participants(load.members).every((m) => m.id === userId);
}

export function headerLine(teamName: string | null, count: number): string {
  return [teamName ? `팀 ${teamName}` : '', count > 0 ? `${count}명` : ''].filter(Boolean).join(' · ');
}

// ---- runtime dialog ----

export interface RuntimeProfile {
  id: string;
  name: string;
  runtime: string;
  isDefault: boolean;
  aiAccount: string;
  aiProvider: string;
}

export function toProfiles(answer: unknown): RuntimeProfile[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(isRecord).flatMap((p) => {
    const id = asText(p.id);
    if (id === '') return [];
    return [
      {
        id,
        name: asText(p.name, id),
        runtime: asText(p.runtime),
        isDefault: p.isDefault === true,
        aiAccount: asText(p.aiAccount),
        aiProvider: asText(p.aiProvider),
      },
    ];
  });
}

export interface RoomRuntime {
  current: string | null;
  inherits: boolean;
}

export function roomRuntime(conversation: unknown): RoomRuntime {
  if (!isRecord(conversation)) return { current: null, inherits: false };
  const metadata = isRecord(conversation.metadata) ? conversation.metadata : {};
  const inherited = Array.isArray(conversation.inheritedMetadataKeys) ? conversation.inheritedMetadataKeys : [];
  return {
    current: asText(metadata.runtimeProfileId) || null,
    inherits: asText(conversation.parentId) !== '' && inherited.includes('runtimeProfileId'),
  };
}

/** The preselected profile: the room's current one (when it still exists), else the default. */
export function initialProfile(profiles: readonly RuntimeProfile[], current: string | null): string | null {
  if (current && profiles.some((p) => p.id === current)) return current;
  return profiles.find((p) => p.isDefault)?.id ?? null;
}

/** Saving writes only a selection the user changed; an untouched dialog never overwrites the room. */
export function needsSave(selection: string | null, initial: string | null): boolean {
  return selection !== null && selection !== initial;
}

export function profileSubline(profile: RuntimeProfile): string {
  const parts = [profile.runtime === 'local' ? '내 PC' : '클라우드', profile.aiAccount === 'byok' ? '내 키' : 'Orvane'];
  if (profile.aiProvider) parts.push(profile.aiProvider.toUpperCase());
  return parts.join(' · ');
}

// ---- room panel ----

export const PANEL_TASK_STATUS: Record<string, string> = {
  IN_PROGRESS: '진행 중',
  AWAITING_APPROVAL: '승인 대기',
  DONE: '완료',
  FAILED: '실패',
  CANCELLED: '취소됨',
};

export function panelStatusLine(status: string, progress: unknown): string {
  const label = PANEL_TASK_STATUS[status] ?? status;
  const n = asFiniteNumber(progress);
  return status === 'IN_PROGRESS' && n !== undefined ? `${label} · ${Math.round(n)}%` : label;
}

const MB = 1_048_576;

/** "1.0MB" from 1,048,576 bytes, else the rounded kilobytes, at least "1KB". */
export function panelFileSize(bytes: unknown): string {
  const n = asFiniteNumber(bytes) ?? 0;
  if (n >= MB) return `${(n / MB).toFixed(1)}MB`;
  return `${Math.max(1, Math.round(n / 1024))}KB`;
}

/** Whether a room event concerns this room: it names no room, or this one. */
export function concernsRoom(payload: unknown, roomId: string): boolean {
  if (!isRecord(payload)) return true;
  const id = asText(payload.conversationId);
  return id === '' || id === roomId;
}
