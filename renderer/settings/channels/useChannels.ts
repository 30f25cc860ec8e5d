import { useCallback, useEffect, useRef, useState } from 'react';
import { useLatestGuard } from '../../core/lib';
import { useSocketEvent } from '../../core/realtime/useSocketEvent';
import { storage } from '../../core/storage';
import { channelsApi } from './channelsApi';
import {
  CHANNELS_UPDATED_EVENT,
  createEventThrottle,
  type Channel,
  type Inquiry,
  type StatusFilter,
} from './channelRules';

const POLL_MS = 30_000;
const EVENT_GAP_MS = 3_000;

/** The same answer keeps the old list, so the room list does not draw again for nothing. */
function sameAs<T>(old: T, next: T): T {
  return JSON.stringify(old) === JSON.stringify(next) ? old : next;
}

/** The user's channels, re-read every 30 s, on "orvane:channels-updated" and (throttled) on new messages. */
export function useChannels() {
  const [channels, setChannels] = useState<Channel[]>([]);
  const [isLoading, setIsLoading] = useState(() => Boolean(storage.authToken.get()));
  const guard = useLatestGuard();
  const throttle = useRef(createEventThrottle(EVENT_GAP_MS));

  const refreshChannels = useCallback(async () => {
    if (!storage.authToken.get()) {
      setChannels([]);
      setIsLoading(false);
      return;
    }
    const ticket = guard.next();
    try {
      const list = await channelsApi.list(ticket.signal);
      if (ticket.isCurrent()) setChannels((old) => sameAs(old, list));
    } catch (error) {
      if (ticket.isCurrent()) console.warn('[useChannels] 채널 목록 조회 실패:', error);
    } finally {
      if (ticket.isCurrent()) setIsLoading(false);
    }
  }, [guard]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the list is set when the answer arrives
    void refreshChannels();
    const timer = setInterval(() => void refreshChannels(), POLL_MS);
    const onUpdated = () => void refreshChannels();
    window.addEventListener(CHANNELS_UPDATED_EVENT, onUpdated);
    return () => {
      clearInterval(timer);
      window.removeEventListener(CHANNELS_UPDATED_EVENT, onUpdated);
    };
  }, [refreshChannels]);

  useSocketEvent('new_message', () => {
    if (throttle.current()) void refreshChannels();
  });

  return { channels, isLoading, refreshChannels };
}

interface ConversationsState {
  key: string;
  items: Inquiry[];
  total: number;
  loaded: boolean;
}

/**
 * One channel's inquiries under a status filter. An answer for a previous
 * channel or filter is dropped, so A's inquiries never show under B.
 */
export function useChannelConversations(channelId: string | null | undefined, status: StatusFilter = 'all') {
  const key = channelId ? `${channelId}\n${status}` : '';
  const [state, setState] = useState<ConversationsState>({ key: '', items: [], total: 0, loaded: true });
  const guard = useLatestGuard();
  const throttle = useRef(createEventThrottle(EVENT_GAP_MS));

  const refresh = useCallback(async () => {
    if (!channelId) return;
    const ticket = guard.next();
    try {
      const answer = await channelsApi.conversations(channelId, status, ticket.signal);
      if (!ticket.isCurrent()) return;
      setState((old) =>
        old.key === key && old.loaded
          ? { ...old, items: sameAs(old.items, answer.items), total: answer.total }
          : { key, items: answer.items, total: answer.total, loaded: true },
      );
    } catch (error) {
      if (!ticket.isCurrent()) return;
      console.warn('[useChannelConversations] 문의 목록 조회 실패:', error);
      setState((old) => (old.key === key ? { ...old, loaded: true } : { key, items: [], total: 0, loaded: true }));
    }
  }, [guard, channelId, status, key]);

  useEffect(() => {
    if (!key) return;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the list is set when the answer arrives
    void refresh();
    const timer = setInterval(() => void refresh(), POLL_MS);
    return () => {
      clearInterval(timer);
      guard.cancel();
    };
  }, [key, refresh, guard]);

  useSocketEvent('new_message', () => {
    if (key && throttle.current()) void refresh();
  });

  const current = key !== '' && state.key === key;
  return {
    items: current ? state.items : [],
    total: current ? state.total : 0,
    isLoading: key !== '' && (!current || !state.loaded),
    refresh,
  };
}
