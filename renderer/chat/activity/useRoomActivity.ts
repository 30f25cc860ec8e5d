import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { Socket } from 'socket.io-client';
import { activityApi } from './activityApi';
import { mergeEvent, readActivityEvent, type ActivityEvent } from './activityEvent';
import { readBrowserFrame, storeFrame, type BrowserFrame } from './browserFrame';
import { isRecord } from '../../core/lib';

export const REQUESTED_MESSAGES = 40;
const READY_CLEAR_MS = 2500;
export const ALL_ANSWERS = '*';

export interface VaneStatus {
  state: string;
  message: string;
  at: number;
}

export interface RoomActivity {
  byMessage: ReadonlyMap<string, readonly ActivityEvent[]>;
  frames: ReadonlyMap<string, BrowserFrame>;
  stopping: ReadonlySet<string>;
  vaneStatus: VaneStatus | null;
  stop: (messageId?: string) => Promise<void>;
  clearStopping: () => void;
}

interface State {
  room: string | null;
  byMessage: Map<string, readonly ActivityEvent[]>;
  frames: Map<string, BrowserFrame>;
  stopping: Set<string>;
  vaneStatus: VaneStatus | null;
}

const empty = (room: string | null): State => ({
  room,
  byMessage: new Map(),
  frames: new Map(),
  stopping: new Set(),
  vaneStatus: null,
});

function withEvents(state: State, events: readonly ActivityEvent[]): State {
  let byMessage: Map<string, readonly ActivityEvent[]> | null = null;
  for (const event of events) {
    const map = byMessage ?? state.byMessage;
    const list = map.get(event.messageId) ?? [];
    const merged = mergeEvent(list, event);
    if (merged === list) continue;
    byMessage ??= new Map(state.byMessage);
    byMessage.set(event.messageId, merged);
  }
  return byMessage ? { ...state, byMessage } : state;
}

/**
 * The agent's activity in the open room: one history fetch for recent answers,
 * then live events, frames, stop marks and the agent's wake-up state.
 */
export function useRoomActivity(
  conversationId: string | null,
  socket: Socket,
  agentMessageIds: readonly string[],
): RoomActivity {
  const room = conversationId || null;
  const [raw, setState] = useState<State>(() => empty(room));
  const blank = useMemo(() => empty(room), [room]);
  const state = raw.room === room ? raw : blank;
  const requested = useRef<{ room: string | null; ids: Set<string> }>({ room, ids: new Set() });
  const roomRef = useRef(room);
  useLayoutEffect(() => {
    roomRef.current = room;
  });

  // Changes for a room that is no longer open (a late answer, a late failure) are dropped.
  const update = useCallback(
    (target: string, change: (s: State) => State) =>
      roomRef.current === target &&
      setState((s) => {
        const base = s.room === target ? s : empty(target);
        const next = change(base);
        return next === base && s.room === target ? s : next;
      }),
    [],
  );

  // A new room starts empty and asks for the agent's last browser frame.
  useEffect(() => {
    requested.current = { room, ids: new Set() };
    if (!room) return;
    let wanted = true;
    activityApi
      .frame(room)
      .then((answer) => {
        const frame = readBrowserFrame(answer);
        if (!wanted || !frame || frame.live) return;
        update(room, (s) => ({ ...s, frames: new Map([[frame.messageId, frame]]) }));
      })
      .catch((error: unknown) => console.warn('[activity] frame load failed:', error));
    return () => {
      wanted = false;
    };
  }, [room, update]);

  const idsKey = agentMessageIds.slice(-REQUESTED_MESSAGES).join(',');
  useEffect(() => {
    if (!room || requested.current.room !== room) return;
    const ids = idsKey === '' ? [] : idsKey.split(',');
    const wanted = ids.filter((id) => !requested.current.ids.has(id) && !id.startsWith('temp'));
    if (wanted.length === 0) return;
    for (const id of wanted) requested.current.ids.add(id);
    activityApi
      .activities(room, wanted)
      .then((answer) => {
        if (roomRef.current !== room || !Array.isArray(answer)) return;
        const events = answer.map(readActivityEvent).filter((e): e is ActivityEvent => e !== null);
        update(room, (s) => withEvents(s, events));
      })
      .catch((error: unknown) => console.warn('[activity] history load failed:', error));
  }, [room, idsKey, update]);

  useEffect(() => {
    if (!room) return;
    const forRoom = (payload: unknown): payload is Record<string, unknown> =>
      isRecord(payload) && payload.conversationId === room;
    let readyTimer: ReturnType<typeof setTimeout> | undefined;
    const onEvent = (payload: unknown) => {
      if (!forRoom(payload)) return;
      const event = readActivityEvent(payload);
      if (!event) return;
      requested.current.ids.add(event.messageId);
      update(room, (s) => withEvents(s, [event]));
    };
    const onStopping = (payload: unknown) => {
      if (!forRoom(payload)) return;
      const key = typeof payload.messageId === 'string' && payload.messageId ? payload.messageId : ALL_ANSWERS;
      update(room, (s) => (s.stopping.has(key) ? s : { ...s, stopping: new Set(s.stopping).add(key) }));
    };
    const onStatus = (payload: unknown) => {
      if (!forRoom(payload)) return;
      const vaneStatus: VaneStatus = {
        state: typeof payload.state === 'string' ? payload.state : '',
        message: typeof payload.message === 'string' ? payload.message : '',
        at: Date.now(),
      };
      clearTimeout(readyTimer);
      update(room, (s) => ({ ...s, vaneStatus }));
      if (vaneStatus.state === 'ready') {
        readyTimer = setTimeout(
          () => update(room, (s) => (s.vaneStatus === vaneStatus ? { ...s, vaneStatus: null } : s)),
          READY_CLEAR_MS,
        );
      }
    };
    const onFrame = (payload: unknown) => {
      // Live frames are dropped before any state changes: they never re-render the timeline.
      if (!forRoom(payload) || payload.live === true) return;
      const frame = readBrowserFrame(payload);
      if (!frame) return;
      update(room, (s) => ({ ...s, frames: storeFrame(s.frames, frame) }));
    };
    socket.on('activity:event', onEvent);
    socket.on('generation:stopping', onStopping);
    socket.on('vane_status', onStatus);
    socket.on('browser:frame', onFrame);
    return () => {
      clearTimeout(readyTimer);
      socket.off('activity:event', onEvent);
      socket.off('generation:stopping', onStopping);
      socket.off('vane_status', onStatus);
      socket.off('browser:frame', onFrame);
    };
  }, [room, socket, update]);

  const stop = useCallback(
    async (messageId?: string) => {
      if (!room) return;
      const key = messageId || ALL_ANSWERS;
      update(room, (s) => ({ ...s, stopping: new Set(s.stopping).add(key) }));
      try {
        await activityApi.stop(room, messageId);
      } catch (error) {
        console.warn('[activity] stop failed:', error);
        update(room, (s) => {
          const stopping = new Set(s.stopping);
          stopping.delete(key);
          return { ...s, stopping };
        });
        throw error;
      }
    },
    [room, update],
  );

  const clearStopping = useCallback(() => {
    if (room) update(room, (s) => (s.stopping.size === 0 ? s : { ...s, stopping: new Set() }));
  }, [room, update]);

  return {
    byMessage: state.byMessage,
    frames: state.frames,
    stopping: state.stopping,
    vaneStatus: state.vaneStatus,
    stop,
    clearStopping,
  };
}
