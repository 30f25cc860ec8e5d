import { createHash, randomBytes, randomUUID, timingSafeEqual } from 'node:crypto';
import type {
  AccountRecord,
  ActivityEvent,
  ApprovalRecord,
  ClientErrorRecord,
  ConversationRecord,
  InboundEvent,
  MessageRecord,
  UploadRecord,
  UserRecord,
  VaneRecord,
} from './records.ts';
import { buildSeed, type DemoCredentials } from './seed.ts';

const MAX_CLIENT_ERRORS = 500;
const MAX_INBOUND_EVENTS = 2000;
const MAX_UPLOADS = 200;

function digest(text: string): Buffer {
  return createHash('sha256').update(text, 'utf8').digest();
}

export function publicUser(account: AccountRecord): UserRecord {
  return { id: account.id, name: account.name, email: account.email, avatar: account.avatar };
}

/** Everything the stand-in remembers; a fresh instance is the seed again. */
export class ServiceState {
  readonly accounts: AccountRecord[];
  readonly vanes: VaneRecord[];
  readonly conversations: ConversationRecord[];
  readonly messages: MessageRecord[];
  readonly activities = new Map<string, ActivityEvent[]>();
  readonly approvals = new Map<string, ApprovalRecord>();
  readonly clientErrors: ClientErrorRecord[] = [];
  readonly inboundEvents: InboundEvent[] = [];
  readonly uploads: UploadRecord[] = [];
  private readonly tokens = new Map<string, string>();

  constructor(credentials: DemoCredentials) {
    const seed = buildSeed(credentials);
    this.accounts = seed.accounts;
    this.vanes = seed.vanes;
    this.conversations = seed.conversations;
    this.messages = seed.messages;
  }

  /** Compares the password by digest so the check takes the same time for every guess. */
  signIn(email: string, password: string): AccountRecord | null {
    const account = this.accounts.find((a) => a.email.toLowerCase() === email.trim().toLowerCase());
    const matches = timingSafeEqual(digest(password), digest(account?.password ?? randomUUID()));
    return account && matches ? account : null;
  }

  issueToken(userId: string): string {
    const token = randomBytes(32).toString('base64url');
    this.tokens.set(token, userId);
    return token;
  }

  userForToken(token: string | null | undefined): AccountRecord | null {
    if (!token) return null;
    const userId = this.tokens.get(token);
    return userId ? (this.account(userId) ?? null) : null;
  }

  /** Replaces the token with a new one; the old one stops working at once. */
  rotateToken(token: string): string | null {
    const userId = this.tokens.get(token);
    if (!userId) return null;
    this.tokens.delete(token);
    return this.issueToken(userId);
  }

  account(userId: string): AccountRecord | undefined {
    return this.accounts.find((a) => a.id === userId);
  }

  conversation(id: string): ConversationRecord | undefined {
    return this.conversations.find((c) => c.id === id);
  }

  isMember(userId: string, conversationId: string): boolean {
    return this.conversation(conversationId)?.memberIds.includes(userId) ?? false;
  }

  vane(id: string | null): VaneRecord | undefined {
    return id ? this.vanes.find((v) => v.id === id) : undefined;
  }

  conversationsFor(userId: string): Record<string, unknown>[] {
    return this.conversations
      .filter((c) => c.memberIds.includes(userId))
      .map((c) => this.describeConversation(c, userId));
  }

  describeConversation(c: ConversationRecord, userId: string): Record<string, unknown> {
    const last = this.messagesOf(c.id).at(-1);
    const vane = this.vane(c.vaneId);
    const pending = [...this.approvals.values()].filter(
      (a) => a.conversationId === c.id && a.userId === userId && a.status === 'pending',
    );
    return {
      id: c.id,
      title: c.title,
      type: c.type,
      vaneId: c.vaneId,
      vane: vane ? { id: vane.id, name: vane.name, teamId: vane.teamId, teamName: vane.teamName } : null,
      channelId: null,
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
      createdAt: c.createdAt,
    };
  }

  vanesFor(userId: string): VaneRecord[] {
    return this.vanes.filter((v) => v.ownerId === userId);
  }

  messagesOf(conversationId: string): MessageRecord[] {
    return this.messages.filter((m) => m.conversationId === conversationId);
  }

  addMessage(message: MessageRecord): void {
    this.messages.push(message);
  }

  updateMessage(id: string, change: Partial<Pick<MessageRecord, 'content' | 'isProgress' | 'aiMetadata'>>): void {
    const message = this.messages.find((m) => m.id === id);
    if (message) Object.assign(message, change);
  }

  addActivity(event: ActivityEvent): void {
    const list = this.activities.get(event.messageId) ?? [];
    list.push(event);
    this.activities.set(event.messageId, list);
  }

  pendingApprovals(userId: string, conversationId?: string): ApprovalRecord[] {
    return [...this.approvals.values()]
      .filter((a) => a.userId === userId && a.status === 'pending')
      .filter((a) => !conversationId || a.conversationId === conversationId)
      .sort((a, b) => b.createdAt.localeCompare(a.createdAt));
  }

  addClientError(record: ClientErrorRecord): void {
    this.clientErrors.push(record);
    if (this.clientErrors.length > MAX_CLIENT_ERRORS) this.clientErrors.shift();
  }

  addUpload(upload: UploadRecord): void {
    this.uploads.push(upload);
    if (this.uploads.length > MAX_UPLOADS) this.uploads.shift();
  }

  upload(id: string): UploadRecord | undefined {
    return this.uploads.find((u) => u.id === id);
  }

  recordInbound(event: InboundEvent): void {
    this.inboundEvents.push(event);
    if (this.inboundEvents.length > MAX_INBOUND_EVENTS) this.inboundEvents.shift();
  }
}
