import type { ActivityEvent, ConversationRecord, MessageRecord } from '../records.ts';

/** Rooms (conversations, tabs included), their messages and the agent's activity events. */
export class RoomsSlice {
  readonly activities = new Map<string, ActivityEvent[]>();
  /** The agent's last browser picture per room. */
  readonly frames = new Map<string, Record<string, unknown>>();
  /** Addresses invited by e-mail, per room. */
  readonly invitations = new Map<string, string[]>();

  constructor(
    readonly conversations: ConversationRecord[],
    readonly messages: MessageRecord[],
    /** Files uploaded in a room and knowledge learned there, for the room panel. */
    readonly panelFiles: Record<
      string,
      { id: string; originalName: string; size: number; indexedAt: string | null }[]
    > = {},
    readonly panelKnowledge: Record<string, { id: string; title: string; domain: string }[]> = {},
  ) {}

  conversation(id: string): ConversationRecord | undefined {
    return this.conversations.find((c) => c.id === id);
  }

  isMember(userId: string, conversationId: string): boolean {
    return this.conversation(conversationId)?.memberIds.includes(userId) ?? false;
  }

  /** The rooms of a user outside channels (channel inquiries are listed by their channel). */
  roomsOf(userId: string): ConversationRecord[] {
    return this.conversations.filter((c) => c.memberIds.includes(userId) && c.channelId === null);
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
}
