// Record shapes this stand-in keeps in memory. Field names follow what the
// desktop interface reads from the real service.

export interface UserRecord {
  id: string;
  name: string;
  email: string;
  avatar: string | null;
}

export interface AccountRecord extends UserRecord {
  password: string;
}

export interface VaneRecord {
  id: string;
  name: string;
  type: string;
  description: string;
  ownerId: string;
  teamId: string | null;
  teamName: string | null;
  preferredModel: string;
  status: string;
  createdAt: string;
}

export interface MessageRecord {
  id: string;
  conversationId: string;
  senderId: string;
  senderName: string;
  content: string;
  type: string;
  createdAt: string;
  isProgress: boolean;
  isRead: boolean;
  aiMetadata?: Record<string, unknown>;
  attachments?: unknown[];
  referencedRoomIds?: string[];
}

export interface ConversationRecord {
  id: string;
  title: string;
  type: 'CHAT' | 'AI_ASSISTANT';
  vaneId: string | null;
  memberIds: string[];
  unreadCount: number;
  metadata: Record<string, unknown>;
  parentId: string | null;
  tabOrder: number;
  isWorking: boolean;
  activeTaskCount: number;
  /** The channel of a channel inquiry room, else null. */
  channelId: string | null;
  /** Inquiry rooms only: "open" or "closed", and who wrote in. */
  status?: string;
  requesterName?: string;
  createdAt: string;
}

export interface ActivityEvent {
  messageId: string;
  conversationId: string;
  seq: number;
  kind: string;
  tool?: string;
  toolId?: string;
  phase: string;
  summary: string;
  detail?: Record<string, unknown>;
  durationMs?: number;
  at: string;
}

export type ApprovalStatus = 'pending' | 'approved' | 'rejected' | 'expired';

export interface ApprovalRecord {
  requestId: string;
  vaneId: string;
  conversationId: string;
  messageId: string;
  userId: string;
  action: string;
  binding: Record<string, string>;
  skillId: string;
  argsHash: string;
  createdAt: string;
  status: ApprovalStatus;
}

export interface ClientErrorRecord {
  receivedAt: string;
  /** User of the bearer token, or null for a report sent while signed out. */
  userId: string | null;
  hadAuthorization: boolean;
  report: unknown;
}

/** One event received from a connected client, kept for tests. */
export interface InboundEvent {
  at: string;
  socketId: string;
  userId: string | null;
  event: string;
  payload: unknown;
}

/** A file uploaded by a client (a screenshot, a recording, an attachment). */
export interface UploadRecord {
  id: string;
  url: string;
  originalName: string;
  mimetype: string;
  size: number;
  /** "image" or "file": the form field it came in. */
  kind: string;
  userId: string;
  receivedAt: string;
  bytes: Buffer;
}

/** A message as the service sends it: the record with its sender's name. */
export function publicMessage(m: MessageRecord): Record<string, unknown> {
  return { ...m, sender: { id: m.senderId, name: m.senderName } };
}
