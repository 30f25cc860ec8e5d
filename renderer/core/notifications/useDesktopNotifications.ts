import { useEffect, useRef } from 'react';
import { notificationBridge } from '../bridge';
import { useSocket } from '../realtime/useSocket';
import { useAuthStore } from '../session/useAuthStore';
import { storage } from '../storage';
import { useChatStore } from '../stores/useChatStore';
import { createNotifier } from './notifier';
import type { NoticeTarget } from './rules';

const EVENTS = ['approval:request', 'task:completed', 'task:updated', 'new_message'] as const;

function windowFocused(): boolean {
  return document.visibilityState === 'visible' && document.hasFocus();
}

export function notificationsEnabled(userId: string | null): boolean {
  return userId === null || storage.notificationsOff(userId).get() !== true;
}

/**
 * Desktop notifications and the count badge while signed in (desktop app
 * only); a click on a notification opens its room through `onOpen`.
 */
export function useDesktopNotifications(onOpen: (target: NoticeTarget) => void): void {
  const { socket } = useSocket();
  const open = useRef(onOpen);
  useEffect(() => {
    open.current = onOpen;
  });

  useEffect(() => {
    const bridge = notificationBridge();
    if (!bridge) return;
    const userId = () => {
      const id = useAuthStore.getState().user?.id;
      return id === undefined || id === null ? null : String(id);
    };
    const notifier = createNotifier({
      bridge,
      conversations: () => useChatStore.getState().conversations,
      userId,
      enabled: () => notificationsEnabled(userId()),
      focused: windowFocused,
    });
    const listeners = EVENTS.map((name) => {
      const listener = (payload: unknown) => notifier.onEvent(name, payload);
      socket.on(name, listener);
      return [name, listener] as const;
    });
    notifier.onConversations(useChatStore.getState().conversations, useChatStore.getState().conversations);
    const unsubscribe = useChatStore.subscribe((state, previous) => {
      if (state.conversations !== previous.conversations) {
        notifier.onConversations(state.conversations, previous.conversations);
      }
    });
    const onFocus = () => notifier.onFocus();
    window.addEventListener('focus', onFocus);
    const unlisten = bridge.onClick((tag) => open.current(notifier.targetOf(tag)));
    return () => {
      for (const [name, listener] of listeners) socket.off(name, listener);
      unsubscribe();
      window.removeEventListener('focus', onFocus);
      unlisten();
      bridge.setBadge(0).catch(() => {});
    };
  }, [socket]);
}

export function setNotificationsEnabled(userId: string, on: boolean): void {
  if (on) storage.notificationsOff(userId).remove();
  else storage.notificationsOff(userId).set(true);
}

/** Mounted while signed in. */
export function DesktopNotifications({ onOpen }: { onOpen: (target: NoticeTarget) => void }): null {
  useDesktopNotifications(onOpen);
  return null;
}
