import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useSocketEvent } from '../../core/realtime/useSocketEvent';
import { forgetRoomSettings } from '../../core/secureStore';
import { roomTabsApi } from './api';
import { rememberLastTab } from './lastTab';
import {
  afterTabsLoad,
  readRoomTab,
  readTabsAnswer,
  sortTabs,
  tabsChangeConcerns,
  type RoomTab,
  type RoomTabsState,
} from './roomTabs';

export interface RoomTabs {
  rootId: string | null;
  tabs: RoomTab[];
  loaded: boolean;
  canCreateTabs: boolean;
  refresh: () => void;
  createTab: (title?: string) => Promise<RoomTab | null>;
  renameTab: (tabId: string, title: string) => Promise<void>;
  closeTab: (tabId: string) => Promise<void>;
}

/** Tabs of the open agent room; only the newest load is applied. */
export function useRoomTabs(openId: string | null, enabled: boolean, redirect: (rootId: string) => void): RoomTabs {
  // The last answer and the room it was loaded for.
  const [loadedFor, setLoadedFor] = useState<{ room: string | null; value: RoomTabsState | null }>({
    room: null,
    value: null,
  });
  // Shown while it belongs to the open room, or already lists it (no flicker between tabs of one group).
  const state =
    enabled && openId && (loadedFor.room === openId || loadedFor.value?.tabs.some((tab) => tab.id === openId))
      ? loadedFor.value
      : null;
  const setState = useCallback(
    (change: RoomTabsState | null | ((s: RoomTabsState | null) => RoomTabsState | null)) =>
      setLoadedFor((current) => ({
        room: current.room,
        value: typeof change === 'function' ? change(current.value) : change,
      })),
    [],
  );
  const seq = useRef(0);
  const stateRef = useRef(state);
  const redirectRef = useRef(redirect);
  useLayoutEffect(() => {
    stateRef.current = state;
    redirectRef.current = redirect;
  });

  const load = useCallback(() => {
    if (!openId || !enabled) return;
    const mine = ++seq.current;
    roomTabsApi
      .list(openId)
      .then((answer) => {
        if (mine !== seq.current) return;
        const next = readTabsAnswer(answer);
        setLoadedFor({ room: openId, value: next });
        if (!next) return;
        const outcome = afterTabsLoad(next, openId);
        if (outcome.remember) rememberLastTab(next.rootId, openId);
        if (outcome.redirectTo) redirectRef.current(outcome.redirectTo);
      })
      .catch((error: unknown) => {
        if (mine !== seq.current) return;
        console.warn('[tabs] load failed:', error);
        setLoadedFor({ room: openId, value: null });
      });
  }, [openId, enabled]);

  useEffect(() => {
    // A disabled room or no room discards any load still outstanding.
    seq.current += 1;
    load();
  }, [load]);

  useSocketEvent('room:tabs_changed', (payload) => {
    if (!openId || !enabled) return;
    if (tabsChangeConcerns(payload, stateRef.current, openId)) load();
  });

  const createTab = useCallback(
    async (title?: string) => {
      const rootId = stateRef.current?.rootId ?? openId;
      if (!rootId) return null;
      const created = readRoomTab(await roomTabsApi.create(rootId, title));
      if (!created) return null;
      setState((s) => {
        if (!s || s.tabs.some((t) => t.id === created.id)) return s;
        return { ...s, tabs: sortTabs([...s.tabs, { ...created, isRoot: false }]) };
      });
      return created;
    },
    [openId, setState],
  );

  const renameTab = useCallback(
    async (tabId: string, title: string) => {
      const before = stateRef.current;
      setState((s) => (s ? { ...s, tabs: s.tabs.map((t) => (t.id === tabId ? { ...t, title } : t)) } : s));
      try {
        await roomTabsApi.rename(tabId, title);
      } catch (error) {
        setState(before);
        throw error;
      }
    },
    [setState],
  );

  const closeTab = useCallback(
    async (tabId: string) => {
      const rootId = stateRef.current?.rootId;
      if (!rootId) return;
      await roomTabsApi.close(rootId, tabId);
      setState((s) => (s ? { ...s, tabs: s.tabs.filter((t) => t.id !== tabId) } : s));
      void forgetRoomSettings([tabId]);
    },
    [setState],
  );

  return {
    rootId: state?.rootId ?? null,
    tabs: state?.tabs ?? [],
    loaded: state !== null,
    canCreateTabs: state?.canCreateTabs ?? false,
    refresh: load,
    createTab,
    renameTab,
    closeTab,
  };
}
