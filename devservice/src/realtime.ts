import { randomUUID } from 'node:crypto';
import type { Server as HttpServer } from 'node:http';
import { Server, type DefaultEventsMap, type Socket } from 'socket.io';
import type { ApprovalDesk } from './approvals.ts';
import type { ScriptedAgent } from './agent.ts';
import type { RoomsSlice } from './areas/roomsSlice.ts';
import type { SessionSlice } from './areas/session.ts';
import { conversationRoom, nowText, userRoom, type AreaContext, type Broadcast } from './context.ts';
import { CORS_ALLOWED_HEADERS, isAllowedOrigin } from './http/httpUtil.ts';
import { publicMessage, type InboundEvent, type MessageRecord } from './records.ts';

interface SocketData {
  userId: string | null;
  pcHello: Record<string, unknown> | null;
}

type ClientSocket = Socket<DefaultEventsMap, DefaultEventsMap, DefaultEventsMap, SocketData>;
type Ack = (answer: Record<string, unknown>) => void;

export interface ConnectionInfo {
  socketId: string;
  userId: string | null;
  conversations: string[];
  pcHello: Record<string, unknown> | null;
}

const TEXT = {
  badToken: '로그인 정보가 맞지 않아요. 다시 로그인해 주세요.',
  userMismatch: '로그인한 계정과 다른 사용자로 인증하려고 했어요.',
  notMember: '이 대화방에 들어갈 수 없어요.',
  emptyMessage: '보낼 내용을 입력해 주세요.',
  noPc: '연결된 PC가 없어요.',
  pcTimeout: 'PC 응답을 기다리다 시간이 지났어요.',
  pcGone: 'PC 연결이 끊겼어요.',
} as const;

function record(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** Hides the AI key a client sends with each agent message before the event is kept. */
function redact(event: string, payload: unknown): unknown {
  if (event !== 'send_message') return payload;
  const body = record(payload);
  const config = record(body.vaneConfig);
  return 'apiKey' in config ? { ...body, vaneConfig: { ...config, apiKey: '***' } } : payload;
}

export function createSocketServer(httpServer: HttpServer, path: string): Server {
  return new Server(httpServer, {
    path,
    serveClient: false,
    cors: {
      origin: (origin, callback) => callback(null, origin === undefined || isAllowedOrigin(origin)),
      allowedHeaders: CORS_ALLOWED_HEADERS.split(', '),
    },
  });
}

export function socketBroadcast(io: Server): Broadcast {
  return {
    toUser: (userId, event, payload) => void io.to(userRoom(userId)).emit(event, payload),
    toRoom: (conversationId, event, payload) => void io.to(conversationRoom(conversationId)).emit(event, payload),
  };
}

/** Cuts the wire under a connection at once, as a network failure would. */
function cutTransport(socket: ClientSocket): void {
  const transport = socket.conn.transport as unknown as { socket?: { terminate?: () => void } };
  if (typeof transport.socket?.terminate === 'function') transport.socket.terminate();
  else socket.conn.close();
}

interface PendingPcCommand {
  socketId: string;
  resolve(result: Record<string, unknown>): void;
  reject(error: Error): void;
  timer: NodeJS.Timeout;
}

/** The slices the real-time side reads, and where it records what clients send. */
interface RealtimeState {
  session: SessionSlice;
  rooms: RoomsSlice;
  recordInbound(event: InboundEvent): void;
}

/** The real-time side of the stand-in: rooms, messages, typing, approvals and PC commands. */
export class RealtimeHub {
  private readonly pendingPc = new Map<string, PendingPcCommand>();

  constructor(
    private readonly io: Server,
    private readonly ctx: AreaContext<RealtimeState>,
    private readonly agent: ScriptedAgent,
    private readonly approvals: ApprovalDesk,
  ) {
    io.on('connection', (socket: ClientSocket) => this.accept(socket));
  }

  connections(): ConnectionInfo[] {
    return [...this.sockets()].map((socket) => ({
      socketId: socket.id,
      userId: socket.data.userId,
      conversations: [...socket.rooms].filter((r) => r.startsWith('conv:')).map((r) => r.slice('conv:'.length)),
      pcHello: socket.data.pcHello,
    }));
  }

  /** Sends "pc:command" to the user's newest PC client and waits for its "pc:result". */
  sendPcCommand(
    userId: string,
    command: string,
    args: Record<string, unknown> = {},
    timeoutMs = 15_000,
  ): Promise<Record<string, unknown>> {
    const candidates = [...this.sockets()].filter((s) => s.data.userId === userId);
    const target = candidates.filter((s) => s.data.pcHello).at(-1) ?? candidates.at(-1);
    if (!target) return Promise.reject(new Error(TEXT.noPc));
    const requestId = `pc-${randomUUID()}`;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pendingPc.delete(requestId);
        reject(new Error(TEXT.pcTimeout));
      }, timeoutMs);
      this.pendingPc.set(requestId, { socketId: target.id, resolve, reject, timer });
      target.emit('pc:command', { requestId, command, args });
    });
  }

  /**
   * Ends the user's connections. "transport" cuts the wire so clients reconnect
   * on their own; "server" is a deliberate disconnect, which clients do not retry.
   */
  dropConnections(userId: string, mode: 'transport' | 'server' = 'transport'): number {
    let count = 0;
    for (const socket of this.sockets()) {
      if (socket.data.userId !== userId) continue;
      count += 1;
      if (mode === 'server') socket.disconnect(true);
      else cutTransport(socket);
    }
    return count;
  }

  /** Ends everything at once; a polite WebSocket close would wait up to 30 s for each peer. */
  close(): void {
    for (const socket of this.sockets()) cutTransport(socket);
    for (const [id, pending] of this.pendingPc) {
      clearTimeout(pending.timer);
      pending.reject(new Error(TEXT.pcGone));
      this.pendingPc.delete(id);
    }
  }

  private sockets(): IterableIterator<ClientSocket> {
    return (this.io.sockets.sockets as Map<string, ClientSocket>).values();
  }

  private accept(socket: ClientSocket): void {
    socket.data.userId = null;
    socket.data.pcHello = null;
    const auth = record(socket.handshake.auth);
    const user = this.ctx.state.session.userForToken(text(auth.token));
    if (user) this.bind(socket, user.id);
    else socket.emit('auth_mismatch', { reason: 'invalid_token', message: TEXT.badToken });

    socket.onAny((event: string, ...args: unknown[]) => {
      this.ctx.state.recordInbound({
        at: nowText(),
        socketId: socket.id,
        userId: socket.data.userId,
        event,
        payload: redact(event, args[0]),
      });
    });

    const on = (event: string, handler: (payload: Record<string, unknown>, ack: Ack) => void): void => {
      socket.on(event, (payload: unknown, ack: unknown) => {
        const reply: Ack = typeof ack === 'function' ? (ack as Ack) : () => {};
        try {
          handler(record(payload), reply);
        } catch (error) {
          console.error(`[devservice] "${event}" failed:`, error);
          reply({ ok: false, message: '처리하지 못했어요.' });
        }
      });
    };

    on('authenticate', (payload, ack) => {
      const fromEvent = this.ctx.state.session.userForToken(text(payload.token));
      if (fromEvent && fromEvent.id !== socket.data.userId) this.bind(socket, fromEvent.id);
      const claimed = text(payload.userId);
      if (!socket.data.userId || (claimed && claimed !== socket.data.userId)) {
        const reason = socket.data.userId ? 'user_mismatch' : 'invalid_token';
        const message = socket.data.userId ? TEXT.userMismatch : TEXT.badToken;
        socket.emit('auth_mismatch', { reason, message });
        ack({ ok: false, message });
        return;
      }
      ack({ ok: true, userId: socket.data.userId });
    });

    on('join_conversation', (payload, ack) => {
      const conversationId = text(payload.conversationId);
      const userId = socket.data.userId;
      if (!userId || !conversationId || !this.ctx.state.rooms.isMember(userId, conversationId)) {
        ack({ ok: false, message: TEXT.notMember });
        return;
      }
      void socket.join(conversationRoom(conversationId));
      ack({ ok: true });
    });

    on('leave_conversation', (payload, ack) => {
      const conversationId = text(payload.conversationId);
      if (conversationId) void socket.leave(conversationRoom(conversationId));
      ack({ ok: true });
    });

    on('send_message', (payload, ack) => this.receiveMessage(socket, payload, ack));

    on('typing', (payload) => {
      const conversationId = text(payload.conversationId);
      const userId = socket.data.userId;
      if (!userId || !conversationId || !this.ctx.state.rooms.isMember(userId, conversationId)) return;
      socket
        .to(conversationRoom(conversationId))
        .emit('user_typing', { conversationId, userId, isTyping: payload.isTyping === true });
    });

    on('approval:respond', (payload, ack) => {
      const requestId = text(payload.requestId) ?? '';
      const userId = socket.data.userId;
      const outcome = userId
        ? this.approvals.decide(requestId, userId, payload.approved === true)
        : { ok: false, status: 'forbidden', message: TEXT.badToken, httpStatus: 401 };
      if (!outcome.ok) {
        socket.emit('approval:failed', { requestId, message: outcome.message, status: outcome.status });
      }
      const { httpStatus: _http, ...answer } = outcome;
      ack(answer);
    });

    on('pc:hello', (payload) => {
      if (socket.data.userId) socket.data.pcHello = payload;
    });

    on('pc:result', (payload) => {
      const requestId = text(payload.requestId);
      const pending = requestId ? this.pendingPc.get(requestId) : undefined;
      // Only the client the command went to may answer it.
      if (!requestId || !pending || pending.socketId !== socket.id) return;
      clearTimeout(pending.timer);
      this.pendingPc.delete(requestId);
      pending.resolve(payload);
    });

    socket.on('disconnect', () => {
      for (const [id, pending] of this.pendingPc) {
        if (pending.socketId !== socket.id) continue;
        clearTimeout(pending.timer);
        this.pendingPc.delete(id);
        pending.reject(new Error(TEXT.pcGone));
      }
    });
  }

  private bind(socket: ClientSocket, userId: string): void {
    if (socket.data.userId) {
      for (const room of socket.rooms) if (room !== socket.id) void socket.leave(room);
    }
    socket.data.userId = userId;
    void socket.join(userRoom(userId));
  }

  private receiveMessage(socket: ClientSocket, payload: Record<string, unknown>, ack: Ack): void {
    const { state, broadcast } = this.ctx;
    const userId = socket.data.userId;
    const conversationId = text(payload.conversationId);
    const conversation = conversationId ? state.rooms.conversation(conversationId) : undefined;
    if (!userId || !conversation || !conversation.memberIds.includes(userId)) {
      ack({ ok: false, message: TEXT.notMember });
      return;
    }
    const content = typeof payload.content === 'string' ? payload.content : '';
    const attachments = Array.isArray(payload.attachments) ? payload.attachments : [];
    if (content.trim() === '' && attachments.length === 0) {
      ack({ ok: false, message: TEXT.emptyMessage });
      return;
    }
    const message: MessageRecord = {
      id: `m-${randomUUID()}`,
      conversationId: conversation.id,
      senderId: userId,
      senderName: state.session.account(userId)?.name ?? '',
      content,
      type: text(payload.type) ?? 'text',
      createdAt: nowText(),
      isProgress: false,
      isRead: false,
      ...(attachments.length > 0 ? { attachments } : {}),
      ...(Array.isArray(payload.referencedRoomIds) ? { referencedRoomIds: payload.referencedRoomIds as string[] } : {}),
    };
    state.rooms.addMessage(message);
    broadcast.toRoom(conversation.id, 'new_message', publicMessage(message));
    ack({ ok: true, id: message.id });
    if (conversation.type === 'AI_ASSISTANT') this.agent.answer(conversation, message);
  }
}
