import { apiRequest, blocksApi, conversationsApi, type BlockedUser } from '../../core/api';
import { asText, isRecord } from '../../core/lib';

export type { BlockedUser };

export interface RoomMember {
  id: string;
  name: string | null;
  email: string | null;
  avatar: string | null;
  role: string | null;
}

export const REPORT_REASONS = [
  { key: 'spam', label: '스팸' },
  { key: 'harassment', label: '욕설·괴롭힘' },
  { key: 'inappropriate', label: '부적절한 콘텐츠' },
  { key: 'other', label: '기타' },
] as const;

export type ReportReason = (typeof REPORT_REASONS)[number]['key'];

export const REPORT_DETAIL_LIMIT = 500;

/** The detail as typed, cut to its first 500 characters (code points, so no half emoji is left). */
export function clampDetail(text: string): string {
  const points = Array.from(text);
  return points.length > REPORT_DETAIL_LIMIT ? points.slice(0, REPORT_DETAIL_LIMIT).join('') : text;
}

export interface ReportTarget {
  userId: string;
  conversationId: string;
  messageId?: string;
  messageContent?: string;
  userName?: string;
}

export interface Report {
  targetUserId: string;
  messageId?: string;
  conversationId: string;
  reason: ReportReason;
  detail?: string;
}

export function buildReport(target: ReportTarget, reason: ReportReason, detail: string): Report {
  const report: Report = { targetUserId: target.userId, conversationId: target.conversationId, reason };
  if (target.messageId) report.messageId = target.messageId;
  const trimmed = clampDetail(detail.trim());
  if (trimmed !== '') report.detail = trimmed;
  return report;
}

export function blockedName(user: Pick<BlockedUser, 'name' | 'email'>): string {
  return user.name || user.email || '사용자';
}

const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

function readMember(element: unknown): RoomMember | null {
  if (!isRecord(element)) return null;
  const user = isRecord(element.user) ? element.user : element;
  const id = asText(user.id);
  if (id === '') return null;
  return {
    id,
    name: textOrNull(user.name),
    email: textOrNull(user.email),
    avatar: textOrNull(user.avatar),
    role: textOrNull(element.role),
  };
}

export const moderationApi = {
  block: (userId: string) => blocksApi.block(userId),
  unblock: (userId: string) => blocksApi.unblock(userId),
  listBlocked: (signal?: AbortSignal): Promise<BlockedUser[]> => blocksApi.list(signal),
  report: (report: Report) => apiRequest<unknown>('POST', '/user/report', { body: report }),
  getMembers: async (conversationId: string, signal?: AbortSignal): Promise<RoomMember[]> => {
    const body = await conversationsApi.get(conversationId, signal);
    const members = isRecord(body) && Array.isArray(body.members) ? body.members : [];
    return members.map(readMember).filter((m): m is RoomMember => m !== null);
  },
};
