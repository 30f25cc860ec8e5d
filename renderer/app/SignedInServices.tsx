import { useEffect } from 'react';
import { DesktopNotifications, type NoticeTarget } from '../core/notifications';
import { PcActivityIndicator } from '../core/pc/PcActivityIndicator';
import { onServiceReturned } from '../core/realtime/connection';
import { useAuthStore } from '../core/session/useAuthStore';
import { useChatStore } from '../core/stores/useChatStore';
import { useVaneStore } from '../core/stores/useVaneStore';

/**
 * What a signed-in window runs beside its screens, all of it on the real-time
 * connection (so the login loads none of it): the PC activity indicator, the
 * desktop notifications and the reload after an outage.
 */
export function SignedInServices({ onOpenNotice }: { onOpenNotice: (target: NoticeTarget) => void }) {
  // Back from an outage: what changed meanwhile is loaded again. A sign-in that
  // could not be verified at start is verified now (the lists follow the user).
  useEffect(
    () =>
      onServiceReturned(() => {
        const auth = useAuthStore.getState();
        if (!auth.isAuthenticated) return;
        if (!auth.user) {
          void auth.checkAuth().catch(() => {});
          return;
        }
        Promise.all([useChatStore.getState().fetchConversations(), useVaneStore.getState().fetchVanes()]).catch(
          (error: unknown) => console.warn('[App] reload after reconnect failed:', error),
        );
      }),
    [],
  );
  return (
    <>
      <PcActivityIndicator />
      <DesktopNotifications onOpen={onOpenNotice} />
    </>
  );
}
