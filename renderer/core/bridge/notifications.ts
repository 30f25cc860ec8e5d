import { HOST_COMMANDS, HOST_EVENTS } from './contract';
import { hostBridge } from './hostBridge';

/** Desktop notifications and the app's count badge; present only inside the desktop app. */
export interface NotificationBridge {
  /** Shows a notification, replacing the one shown before under the same tag. Plain text only. */
  show(tag: string, title: string, body: string): Promise<void>;
  /** The count on the taskbar, launcher and tray icon; 0 clears it. */
  setBadge(count: number): Promise<void>;
  /** The user clicked a notification: its tag. Returns the unsubscribe function. */
  onClick(handler: (tag: string) => void): () => void;
}

export function notificationBridge(): NotificationBridge | null {
  const host = hostBridge();
  if (!host) return null;
  return {
    async show(tag, title, body) {
      await host.invoke(HOST_COMMANDS.notificationShow, { tag, title, body });
    },
    async setBadge(count) {
      await host.invoke(HOST_COMMANDS.notificationBadge, { count });
    },
    onClick(handler) {
      return host.listen(HOST_EVENTS.notificationClicked, ({ payload }) => {
        const tag = typeof payload === 'object' && payload !== null ? (payload as { tag?: unknown }).tag : undefined;
        if (typeof tag === 'string') handler(tag);
      });
    },
  };
}
