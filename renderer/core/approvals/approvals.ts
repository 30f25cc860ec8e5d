import { isRecord, userFacingError } from '../lib';
import type { Socket } from 'socket.io-client';
import { approvalsApi } from '../api/approvalsApi';
import { ApiError } from '../api/http';
import { readToken } from '../session/token';
import { useChatStore } from '../stores/useChatStore';
import { getSocket, onTokenChange } from '../realtime/connection';

// Pending approval requests and their notices, one state for the whole
// interface. Loads and arriving events interleave: the in-flight count and the
// arrived/closed records keep a load from dropping a new request or reviving a
// closed one.

export interface ApprovalRequest {
  requestId: string;
  conversationId?: string;
  createdAt?: string;
  action?: string;
  [field: string]: unknown;
}

export interface ApprovalNotice {
  id: string;
  kind: 'auto' | 'error';
  title: string;
  detail?: string;
}

export interface RespondOptions {
  remember?: boolean;
  action?: string;
  skillId?: string;
  conversationId?: string;
  argsHash?: string;
  rememberScope?: string;
}

export const MAX_NOTICES = 3;
export const NOTICE_LIFETIME_MS = 7000;
export const FULL_LOAD_GAP_MS = 1500;
/** Arrivals closer together than this are drawn together: one commit and one layout for a burst, not one per event. */
export const ARRIVAL_BATCH_MS = 100;
const MAX_ANSWERED = 20;

export const FAILURE_TITLES: Record<string, string> = {
  expired: '대기 시간이 지나 닫힌 요청이에요',
  decided: '이미 다른 기기에서 결정한 요청이에요',
  not_found: '찾을 수 없는 요청이에요',
  forbidden: '이 요청을 결정할 권한이 없어요',
};

export function failureTitle(status: unknown): string {
  return (typeof status === 'string' && FAILURE_TITLES[status]) || '처리하지 못했어요';
}

export interface ApprovalsSnapshot {
  pending: ApprovalRequest[];
  notices: ApprovalNotice[];
}

const state = {
  pending: [] as ApprovalRequest[],
  notices: [] as ApprovalNotice[],
  inFlight: 0,
  arrivedDuringLoad: new Map<string, ApprovalRequest>(),
  closedDuringLoad: new Set<string>(),
  lastFullLoad: 0,
  /** Counts token changes: a load begun under an earlier token is dropped when it answers. */
  generation: 0,
  answeredByChannel: new Map<string, ApprovalRequest>(),
  subscribers: new Set<() => void>(),
  noticeCount: 0,
  snapshot: { pending: [], notices: [] } as ApprovalsSnapshot,
  /** A burst of arrivals is being gathered: listeners hear of it when this timer fires. */
  arrivalTimer: undefined as ReturnType<typeof setTimeout> | undefined,
  /** Arrivals came in while the timer ran. */
  arrivedUntold: false,
};
let installedOn = new WeakSet<Socket>();

function tell(): void {
  state.arrivedUntold = false;
  state.snapshot = { pending: state.pending, notices: state.notices };
  for (const subscriber of [...state.subscribers]) subscriber();
}

// The first arrival after a quiet spell is told at once; later ones within the
// window wait for its end and are told together, and a window that told some
// opens the next. The snapshot itself is always
// current, so a reader between the two sees every arrival.
function tellArrival(): void {
  state.snapshot = { pending: state.pending, notices: state.notices };
  if (state.arrivalTimer !== undefined) {
    state.arrivedUntold = true;
    return;
  }
  tell();
  openArrivalWindow();
}

function openArrivalWindow(): void {
  state.arrivalTimer = setTimeout(() => {
    state.arrivalTimer = undefined;
    if (!state.arrivedUntold) return;
    tell();
    // Still a burst: the next arrivals are gathered too.
    openArrivalWindow();
  }, ARRIVAL_BATCH_MS);
}

export function subscribeApprovals(listener: () => void): () => void {
  state.subscribers.add(listener);
  return () => state.subscribers.delete(listener);
}

export function approvalsSnapshot(): ApprovalsSnapshot {
  return state.snapshot;
}

function requestIdOf(value: unknown): string | null {
  if (!isRecord(value)) return null;
  const id = value.requestId;
  return typeof id === 'string' && id !== '' ? id : null;
}

function newestFirst(list: ApprovalRequest[]): ApprovalRequest[] {
  const key = (r: ApprovalRequest) => (typeof r.createdAt === 'string' ? r.createdAt : '');
  return [...list].sort((a, b) => {
    const x = key(a);
    const y = key(b);
    return x === y ? 0 : x < y ? 1 : -1;
  });
}

function withoutRequest(requestId: string): ApprovalRequest | undefined {
  const found = state.pending.find((r) => r.requestId === requestId);
  if (found) state.pending = state.pending.filter((r) => r.requestId !== requestId);
  return found;
}

function noteClosedDuringLoad(requestId: string): void {
  if (state.inFlight === 0) return;
  state.closedDuringLoad.add(requestId);
  state.arrivedDuringLoad.delete(requestId);
}

export function addNotice(kind: ApprovalNotice['kind'], title: string, detail?: string): void {
  state.noticeCount += 1;
  const notice: ApprovalNotice = { id: `ap-notice-${state.noticeCount}`, kind, title, ...(detail ? { detail } : {}) };
  state.notices = [notice, ...state.notices].slice(0, MAX_NOTICES);
  tell();
  setTimeout(() => {
    if (!state.notices.some((n) => n.id === notice.id)) return;
    state.notices = state.notices.filter((n) => n.id !== notice.id);
    tell();
  }, NOTICE_LIFETIME_MS);
}

function actionOf(request: ApprovalRequest | undefined): string | undefined {
  return typeof request?.action === 'string' && request.action !== '' ? request.action : undefined;
}

/** Reloads the pending list, for one room or (without one) for all. */
export async function refreshPendingApprovals(conversationId?: string): Promise<void> {
  if (!readToken()) return;
  const room = conversationId || undefined;
  if (!room) state.lastFullLoad = Date.now();
  if (state.inFlight === 0) {
    state.arrivedDuringLoad.clear();
    state.closedDuringLoad.clear();
  }
  state.inFlight += 1;
  const generation = state.generation;
  try {
    const answer = await approvalsApi.pending(room);
    // The answer is the previous account's: the list now belongs to the new one.
    if (generation !== state.generation) return;
    if (!Array.isArray(answer)) return;
    const closed = state.closedDuringLoad;
    const loaded = answer.filter((item): item is ApprovalRequest => {
      const id = requestIdOf(item);
      return id !== null && !closed.has(id);
    });
    const kept = room ? state.pending.filter((r) => r.conversationId !== room) : [];
    const taken = new Set<string>();
    const next: ApprovalRequest[] = [];
    for (const request of [...loaded, ...state.arrivedDuringLoad.values(), ...kept]) {
      if (closed.has(request.requestId) || taken.has(request.requestId)) continue;
      taken.add(request.requestId);
      next.push(request);
    }
    state.pending = newestFirst(next);
    tell();
  } catch {
    // a background load: the list stays as it was
  } finally {
    state.inFlight -= 1;
  }
}

function install(socket: Socket): void {
  socket.on('approval:request', (payload: unknown) => {
    const requestId = requestIdOf(payload);
    if (!requestId) return;
    const request = payload as ApprovalRequest;
    if (state.inFlight > 0) state.arrivedDuringLoad.set(requestId, request);
    if (!state.pending.some((r) => r.requestId === requestId)) {
      state.pending = [request, ...state.pending];
      tellArrival();
    }
    useChatStore.getState().refreshConversationsSoon();
  });

  socket.on('approval:closed', (payload: unknown) => {
    const requestId = requestIdOf(payload);
    if (!requestId) return;
    noteClosedDuringLoad(requestId);
    if (withoutRequest(requestId)) tell();
    useChatStore.getState().refreshConversationsSoon();
  });

  socket.on('approval:failed', (payload: unknown) => {
    const requestId = requestIdOf(payload);
    if (!requestId) return;
    const body = payload as { message?: unknown; status?: unknown };
    const request = state.pending.find((r) => r.requestId === requestId) ?? state.answeredByChannel.get(requestId);
    state.answeredByChannel.delete(requestId);
    noteClosedDuringLoad(requestId);
    if (withoutRequest(requestId)) tell();
    const title = typeof body.message === 'string' && body.message !== '' ? body.message : failureTitle(body.status);
    addNotice('error', title, actionOf(request));
    useChatStore.getState().refreshConversationsSoon();
  });

  socket.on('approval:auto', (payload: unknown) => {
    const action = isRecord(payload) && typeof payload.action === 'string' ? payload.action : undefined;
    addNotice('auto', '등록해둔 규칙으로 승인했어요', action);
  });

  socket.on('connect', () => {
    if (Date.now() - state.lastFullLoad < FULL_LOAD_GAP_MS) return;
    void refreshPendingApprovals();
  });
}

/** Installs the approval handlers once per connection and loads the list at once. */
export function ensureApprovalHandlers(socket: Socket): void {
  if (installedOn.has(socket)) return;
  installedOn.add(socket);
  install(socket);
  void refreshPendingApprovals();
}

function putBack(request: ApprovalRequest | undefined): void {
  if (!request || state.pending.some((r) => r.requestId === request.requestId)) return;
  state.pending = newestFirst([request, ...state.pending]);
}

/** Answers one approval: over the connection when it is up, else over HTTP. */
export async function respondToApproval(
  requestId: string,
  vaneId: string,
  approved: boolean,
  options?: RespondOptions,
): Promise<void> {
  const request = withoutRequest(requestId);
  if (request) tell();
  const socket = getSocket();
  if (socket.connected) {
    if (request) {
      state.answeredByChannel.delete(requestId);
      state.answeredByChannel.set(requestId, request);
      while (state.answeredByChannel.size > MAX_ANSWERED) {
        state.answeredByChannel.delete(state.answeredByChannel.keys().next().value as string);
      }
    }
    socket.emit('approval:respond', { requestId, vaneId, approved, ...(options ?? {}) });
    return;
  }
  try {
    const answer = await approvalsApi.respond(requestId, {
      approved,
      ...(options?.remember ? { remember: true as const, rememberScope: options.rememberScope || 'exact' } : {}),
    });
    if (isRecord(answer) && answer.ok === false) {
      const title =
        typeof answer.message === 'string' && answer.message !== '' ? answer.message : failureTitle(answer.status);
      addNotice('error', title, actionOf(request));
    }
  } catch (error) {
    if (error instanceof ApiError && error.status >= 400 && error.status <= 499) {
      addNotice('error', userFacingError(error, '이미 처리된 요청이에요'), actionOf(request));
      return;
    }
    putBack(request);
    tell();
    addNotice('error', '연결이 끊겨 보내지 못했어요', '잠시 뒤 다시 눌러 주세요');
  }
}

function resetForToken(): void {
  state.generation += 1;
  state.lastFullLoad = 0;
  state.arrivedDuringLoad.clear();
  state.closedDuringLoad.clear();
  if (state.pending.length === 0 && state.notices.length === 0) return;
  state.pending = [];
  state.notices = [];
  tell();
}

onTokenChange(resetForToken);

/** Tests only: back to the initial state. */
export function resetApprovalsForTests(): void {
  state.pending = [];
  state.notices = [];
  state.inFlight = 0;
  state.arrivedDuringLoad.clear();
  state.closedDuringLoad.clear();
  state.lastFullLoad = 0;
  state.generation = 0;
  state.answeredByChannel.clear();
  state.noticeCount = 0;
  state.snapshot = { pending: [], notices: [] };
  clearTimeout(state.arrivalTimer);
  state.arrivalTimer = undefined;
  state.arrivedUntold = false;
  installedOn = new WeakSet<Socket>();
}
