import { asFiniteNumber, asText, isRecord } from '../../core/lib';

// Pure rules of the knowledge manager.

export type AccessLevel = 'TEAM' | 'ROOM' | 'ADMIN';

export const ACCESS_LABEL: Record<AccessLevel, string> = { TEAM: '팀 전체', ROOM: '특정 방 멤버', ADMIN: '관리자만' };

export interface KnowledgeFolder {
  id: string;
  name: string;
  path: string;
  accessLevel: AccessLevel;
  roomId: string | null;
}

export type ListFilter = { type: 'all' } | { type: 'folder'; id: string } | { type: 'insight' } | { type: 'review' };

export interface RoomChoice {
  id: string;
  title: string;
  memberCount: number;
}

const CODE_EXTENSIONS = [
  'ts',
  'tsx',
  'js',
  'jsx',
  'mjs',
  'py',
  'java',
  'go',
  'rs',
  'rb',
  'php',
  'c',
  'h',
  'cc',
  'cpp',
  'hpp',
  'cs',
  'swift',
  'kt',
  'kts',
  'dart',
  'vue',
  'svelte',
  'scala',
  'sh',
  'bash',
  'gradle',
  'sql',
  'prisma',
  'proto',
];

export function isCodeFile(name: string): boolean {
  const lower = name.toLowerCase();
  return CODE_EXTENSIONS.some((ext) => lower.endsWith(`.${ext}`));
}

export const MAX_BATCH_UPLOADS = 10;

export type BatchCheck<F> =
  { kind: 'upload'; files: F[] } | { kind: 'dialog'; title: string; text: string; documents: F[] };

/** Whether a batch goes up at once or first asks (code, too many files, too large). */
export function checkBatch<F extends { name: string; size: number }>(files: readonly F[]): BatchCheck<F> {
  const code = files.filter((f) => isCodeFile(f.name)).length;
  const megabytes = files.reduce((sum, f) => sum + f.size, 0) / 1024 / 1024;
  if (code < 3 && files.length <= 20 && megabytes <= 200) return { kind: 'upload', files: [...files] };
  const documents = files.filter((f) => !isCodeFile(f.name));
  return code >= 3
    ? {
        kind: 'dialog',
        title: '프로젝트 코드 같은데요',
        text: `코드 파일이 ${code}개 섞여 있어요. 코드를 통째로 올리는 것보다 프로젝트를 연결해두는 쪽이 낫습니다 — 코드는 컴퓨터에 그대로 두고, 바네가 이해한 내용만 지식으로 남아요.`,
        documents,
      }
    : {
        kind: 'dialog',
        title: '한 번에 올리기엔 좀 많아요',
        text: '문서만 골라 올리거나, 프로젝트 폴더라면 연결해두는 쪽이 나아요. 연결하면 코드는 그대로 두고 개요만 지식이 됩니다.',
        documents,
      };
}

export const depthOf = (path: string) => path.split('/').filter(Boolean).length;

/** The folders below a folder: their path starts with its path and a "/". */
export function descendants(folders: readonly KnowledgeFolder[], folder: KnowledgeFolder): KnowledgeFolder[] {
  return folders.filter((f) => f.path.startsWith(`${folder.path}/`));
}

export const folderIndent = (depth: number) => 10 + 14 * (Math.max(1, depth) - 1);
export const newFolderIndent = (parentDepth: number | null) => (parentDepth === null ? 10 : 10 + 14 * parentDepth);

/** "오늘", "어제", "{n}일 전", else "{M}월 {D}일"; an unreadable time gives nothing. */
export function domainAge(time: string | null, now = Date.now()): string {
  if (!time) return '';
  const at = new Date(time);
  if (Number.isNaN(at.getTime())) return '';
  const days = Math.floor((now - at.getTime()) / 86_400_000);
  if (days <= 0) return '오늘';
  if (days === 1) return '어제';
  if (days < 30) return `${days}일 전`;
  return `${at.getMonth() + 1}월 ${at.getDate()}일`;
}

/** Width of a domain bar in percent, scaled by the largest count so no bar runs past the end. */
export function domainBarWidth(count: number, counts: readonly number[]): number {
  const scale = Math.max(0, ...counts) || 1;
  return Math.min(100, Math.max(6, Math.round((count / scale) * 100)));
}

/** Rooms a folder can be limited to: agent rooms and group chats (more than two), never a channel's. */
export function roomChoices(conversations: unknown): RoomChoice[] {
  if (!Array.isArray(conversations)) return [];
  return conversations
    .filter(isRecord)
    .filter((c) => !c.channelId)
    .filter((c) => c.type === 'AI_ASSISTANT' || (c.type === 'CHAT' && (asFiniteNumber(c.memberCount) ?? 0) > 2))
    .map((c) => ({
      id: asText(c.id),
      title: asText(c.title) || '대화방',
      memberCount: asFiniteNumber(c.memberCount) ?? 0,
    }));
}

/** Query of the card list: trimmed search, a real folder only, and the review queue's status. */
export function itemsQuery(teamId: string | null, q: string, filter: ListFilter): Record<string, string | undefined> {
  return {
    teamId: teamId || undefined,
    q: q.trim() || undefined,
    folderId: filter.type === 'folder' ? filter.id : undefined,
    status: filter.type === 'review' ? 'pending' : undefined,
  };
}

export function canEditCard(card: { userId: string }, personal: boolean, admin: boolean, userId: string): boolean {
  return personal || admin || (userId !== '' && card.userId === userId);
}

export function readFolders(value: unknown): KnowledgeFolder[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter(isRecord)
    .filter((f) => asText(f.id) !== '')
    .map((f) => ({
      id: asText(f.id),
      name: asText(f.name),
      path: asText(f.path) || asText(f.name),
      accessLevel: f.accessLevel === 'ROOM' || f.accessLevel === 'ADMIN' ? f.accessLevel : 'TEAM',
      roomId: typeof f.roomId === 'string' && f.roomId !== '' ? f.roomId : null,
    }));
}
