import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { ApiError } from '../api/http';
import { conversationsApi, HISTORY_LIMIT } from '../api/conversationsApi';
import { applyUpdate, applyUpdates, readHistory, type ChatMessage, type LiveUpdate } from './messageMerge';
import { readVaneConfig } from './vaneConfig';
import { useSocket } from './useSocket';
import { whenConnected } from './connection';
import { useReconnected } from './useReconnected';
import { asRecord, isAbort, useLatestGuard } from '../lib';
import { useChatStore } from '../stores/useChatStore';
import { StreamingTexts } from './streamingTexts';

// How long a send waits for a connection that is coming back.
const SEND_WAIT_MS = 5000;
// How many more messages each request for older ones adds.
const OLDER_STEP = 150;

interface RoomList {
  room: string | null;
  list: ChatMessage[];
}

/** An update that only grows the text of an answer the list already shows streaming. */
function growsOnly(list: readonly ChatMessage[], update: LiveUpdate): boolean {
  if (update.kind !== 'update' || update.isProgress !== true) return false;
  if (typeof update.content !== 'string' || update.content === '') return false;
  for (let i = list.length - 1; i >= 0; i -= 1) {
    if (list[i].id !== update.id) continue;
    return list[i].isProgress === true && typeof list[i].content === 'string' && list[i].content !== '';
  }
  return false;
}

/**
 * The open room's messages: the history, kept live by the connection. Live
 * updates that arrive while a history request is outstanding are applied at
 * once and again on top of the answer, so none is lost or doubled.
 *
 * An update that only grows a streaming answer's text goes to `streamingTexts`, not to
 * `messages`, unless every text is wanted in the list (`holdWholeTexts`, while find is open):
 * a row reads its text there first (`useStreamingText`). The list takes the newest text at
 * every other update of the message (its first text, its finish), when whole texts are asked
 * for, and from every history answer.
 */
export function useMessages(conversationId: string | null | undefined, reloadKey = 0) {
  const room = conversationId || null;
  const { socket, isConnected } = useSocket();
  const [state, setState] = useState<RoomList>({ room, list: [] });
  // The load last finished; loading while it differs from the one wanted now.
  const [finishedLoad, setFinishedLoad] = useState<string | null>(null);
  const [isSending, setSending] = useState(false);
  const [reloadRequest, setReloadRequest] = useState(0);
  // Live updates seen while a load of that room is outstanding.
  const buffer = useRef<{ room: string; updates: LiveUpdate[] } | null>(null);
  const loadSeq = useRef(0);
  const guard = useLatestGuard();

  // A list that belongs to another room is never shown: switching empties it at once.
  const messages = state.room === room ? state.list : [];
  const current = useRef(messages);
  useLayoutEffect(() => {
    current.current = messages;
  });
  // Each room its own texts: a switch drops the last room's.
  const [streaming, setStreaming] = useState(() => ({ room, texts: new StreamingTexts() }));
  if (streaming.room !== room) setStreaming({ room, texts: new StreamingTexts() });
  const texts = streaming.texts;
  const whole = useRef(false);
  /** While on, every update goes to the list; turning it on brings the list up to the kept texts. */
  const holdWholeTexts = useCallback(
    (on: boolean) => {
      whole.current = on;
      if (!on) return;
      setState((s) => {
        if (s.room !== room) return s;
        const updates: LiveUpdate[] = [];
        for (const [id, content] of texts.entries()) {
          const message = s.list.findLast((m) => m.id === id);
          if (message && message.content !== content) {
            updates.push({ kind: 'update', id, content, isProgress: message.isProgress });
          }
        }
        return updates.length === 0 ? s : { room, list: applyUpdates(s.list, updates) };
      });
    },
    [texts, room],
  );

  // How many of the latest messages to load: grows only when the user asks for older ones, per room.
  const [depth, setDepth] = useState({ room, limit: HISTORY_LIMIT });
  const limit = depth.room === room ? depth.limit : HISTORY_LIMIT;
  // Whether the last answer was full, so the room may hold older messages.
  const [full, setFull] = useState<string | null>(null);

  const requestReload = useCallback(() => setReloadRequest((n) => n + 1), []);
  const loadKey = room ? `${room}|${reloadKey}|${reloadRequest}|${limit}` : null;
  const isLoadingHistory = loadKey !== null && finishedLoad !== loadKey;

  useEffect(() => {
    if (!room || !loadKey) return;
    const seq = ++loadSeq.current;
    // A newer load (another room, a reload) aborts this one; its answer is never applied.
    const ticket = guard.next();
    if (buffer.current?.room !== room) buffer.current = { room, updates: [] };
    conversationsApi
      .messages(room, ticket.signal, limit)
      .then((answer) => {
        if (!ticket.isCurrent()) return;
        const history = readHistory(answer);
        if (!history) throw new TypeError('history answer is not a list');
        setFull(Array.isArray(answer) && answer.length >= limit ? loadKey : null);
        const merged = applyUpdates(history, buffer.current?.room === room ? buffer.current.updates : []);
        texts.reset(merged);
        setState({ room, list: merged });
        // Reading a room's messages marks it read at the service: the list takes its new counts.
        useChatStore.getState().refreshConversationsSoon();
      })
      .catch((error: unknown) => {
        if (isAbort(error) || !ticket.isCurrent()) return;
        if (!(error instanceof ApiError)) console.error('[useMessages] Failed to load history:', error);
      })
      .finally(() => {
        if (seq !== loadSeq.current) return;
        buffer.current = null;
        setFinishedLoad(loadKey);
      });
    return () => guard.cancel();
  }, [room, loadKey, limit, guard, texts]);

  useEffect(() => {
    if (!isConnected || !room) return;
    const apply = (update: LiveUpdate) => {
      const loading = buffer.current?.room === room;
      if (loading) buffer.current?.updates.push(update);
      if (update.kind === 'update' && typeof update.content === 'string') {
        const lazy = !loading && !whole.current && growsOnly(current.current, update);
        // A kept text stays the newest, whichever way this one goes.
        if (lazy || texts.has(update.id)) texts.set(update.id, update.content);
        if (lazy) return;
      }
      setState((s) => ({ room, list: applyUpdate(s.room === room ? s.list : [], update) }));
    };
    const onNew = (payload: unknown) => {
      const message = asRecord(payload);
      if (message.id === undefined || message.id === null || message.id === '') return;
      if (message.conversationId !== undefined && message.conversationId !== null && message.conversationId !== room) {
        return;
      }
      apply({ kind: 'new', message: message as ChatMessage });
    };
    const onUpdate = (payload: unknown) => {
      const { id, content, isProgress } = asRecord(payload);
      if (id === undefined || id === null || id === '') return;
      apply({ kind: 'update', id: id as string, content, isProgress });
    };
    const onWorking = (payload: unknown) => {
      const { conversationId: target, working } = asRecord(payload);
      if (target !== room || Boolean(working)) return;
      if (current.current.some((m) => m.isProgress === true)) requestReload();
    };
    socket.on('new_message', onNew);
    socket.on('update_message', onUpdate);
    socket.on('room:working', onWorking);
    return () => {
      socket.off('new_message', onNew);
      socket.off('update_message', onUpdate);
      socket.off('room:working', onWorking);
    };
  }, [socket, isConnected, room, requestReload, texts]);

  // After a dropped connection the room may have missed messages: reload on the next connect.
  useReconnected(() => {
    if (room) requestReload();
  });

  const sendMessage = useCallback(
    async (content: string, type = 'text', attachments?: unknown[], referencedRoomIds?: string[]) => {
      if (!room) throw new Error('Not connected');
      setSending(true);
      try {
        const vaneConfig = await readVaneConfig(room);
        if (!(await whenConnected(socket, SEND_WAIT_MS))) throw new Error('Not connected');
        socket.emit('send_message', {
          conversationId: room,
          content,
          type,
          ...(vaneConfig ? { vaneConfig } : {}),
          ...(attachments && attachments.length > 0 ? { attachments } : {}),
          ...(referencedRoomIds && referencedRoomIds.length > 0 ? { referencedRoomIds } : {}),
        });
      } finally {
        setSending(false);
      }
    },
    [socket, room],
  );

  const hasOlder = full !== null && full === loadKey;
  /** Loads the history again with older messages too (the service has no cursor, only a count). */
  const loadOlder = useCallback(() => {
    if (!room) return;
    setDepth((d) => ({ room, limit: (d.room === room ? d.limit : HISTORY_LIMIT) + OLDER_STEP }));
  }, [room]);

  return {
    messages,
    streamingTexts: texts,
    holdWholeTexts,
    sendMessage,
    isSending,
    isConnected,
    isLoadingHistory,
    hasOlder,
    loadOlder,
  };
}
