import { useCallback, useEffect, useLayoutEffect, useReducer, useState } from 'react';
import { lazyPart } from '../core/layout/lazyPart';
import { LoadingScreen } from '../core/layout/LoadingScreen';
import { useStylesReady } from '../core/layout/stylesReady';
import { Rail } from '../core/layout/Rail';
import { TitleStrip } from '../core/layout/TitleStrip';
import { LoginScreen } from '../core/login/LoginScreen';
import { NAVIGATE_EVENT, type NavigateDetail } from '../core/navigation/navigate';
import { resolveAppPath } from '../core/navigation/resolveAppPath';
import { openExternal } from '../core/bridge/openExternal';
import type { ChatScreenProps } from '../chat';
import type { NoticeTarget } from '../core/notifications';
import { useAuthStore } from '../core/session/useAuthStore';
import { storage } from '../core/storage';
import { useChatStore } from '../core/stores/useChatStore';
import { useVaneStore } from '../core/stores/useVaneStore';
import { useLatestGuard } from '../core/lib';
import { applyThemeAtBoot } from '../core/theme/theme';
import { startAutoUpdater } from '../core/updates/autoUpdater';
import { UpdateBanner } from '../core/updates/UpdateBanner';
import { initialFace } from '../core/boot/boot';
import { UiLayer } from '../core/ui';
import { bindRoomListRefresh } from './roomListRefresh';
import { initialShellState, shellReducer } from './shellState';

// The login needs none of the areas: each one's code is loaded when it is first shown.
// The chat comes with the parts other areas give it (the channels, and with them the real-time client).
const ChatScreen = lazyPart<Omit<ChatScreenProps, 'slots'>>(
  () =>
    Promise.all([import('../chat'), import('./chatSlots')]).then(
      ([{ ChatScreen: Screen }, { chatSlots }]) =>
        function SlottedChatScreen(props: Omit<ChatScreenProps, 'slots'>) {
          return <Screen {...props} slots={chatSlots} />;
        },
    ),
  'screen',
);
const ApprovalOverlay = lazyPart(() => import('../chat').then((m) => m.ApprovalOverlay), 'background');
const KnowledgeLibrary = lazyPart(() => import('../knowledge').then((m) => m.KnowledgeLibrary), 'screen');
const SettingsScreen = lazyPart(() => import('../settings').then((m) => m.SettingsScreen), 'screen');
const AccountVault = lazyPart(() => import('../settings').then((m) => m.AccountVault), 'screen');
// What needs the real-time connection: the login loads none of it.
const ConnectionBanner = lazyPart(
  () => import('../core/realtime/ConnectionBanner').then((m) => m.ConnectionBanner),
  'background',
);
const SignedInServices = lazyPart(() => import('./SignedInServices').then((m) => m.SignedInServices), 'background');

// Signed in, the chat is what comes next: its code loads while the session is checked. Signed out, it loads
// once the login screen is idle, so it is there when the sign-in goes through.
function preloadChat(soon: boolean) {
  if (soon) return ChatScreen.preload();
  const idle = window.requestIdleCallback ?? ((run: () => void) => setTimeout(run, 1000));
  idle(() => ChatScreen.preload());
}

/** Drafts belong to one signed-in user: the stored ones at once, the chat's own copy when it is loaded. */
function forgetDraftsExcept(userId: string | null): void {
  storage.removeDraftsExcept(userId);
  void import('../chat').then((m) => m.forgetDraftsExcept(userId));
}

export function App() {
  // With no stored sign-in the check is settled before it starts: the login screen is the first face, as
  // the document already shows it.
  const [loading, setLoading] = useState(() => initialFace() === 'loading');
  const [shell, dispatch] = useReducer(shellReducer, initialShellState);
  const [updateVersion, setUpdateVersion] = useState<string | null>(null);

  const user = useAuthStore((s) => s.user);
  const token = useAuthStore((s) => s.token);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  // The login needs only the document's own rules; the signed-in layout waits for the stylesheet.
  const styled = useStylesReady();

  // Boot: navigation listener, theme, then the session check; before the first
  // paint so a dark palette never flashes light.
  const bootGuard = useLatestGuard();
  useLayoutEffect(() => {
    const onNavigate = (event: Event) =>
      dispatch({ type: 'navigate', detail: (event as CustomEvent<NavigateDetail>).detail });
    window.addEventListener(NAVIGATE_EVENT, onNavigate);
    applyThemeAtBoot();
    preloadChat(initialFace() === 'loading');
    const ticket = bootGuard.next();
    useAuthStore
      .getState()
      .checkAuth()
      .catch(() => {})
      .finally(() => {
        if (ticket.isCurrent()) setLoading(false);
      });
    return () => {
      bootGuard.cancel();
      window.removeEventListener(NAVIGATE_EVENT, onNavigate);
    };
  }, [bootGuard]);

  useEffect(() => startAutoUpdater(setUpdateVersion), []);

  // Initial loads wait for a verified user; they run again when the user or token changes.
  useEffect(() => {
    if (!user || !token) return;
    Promise.all([useChatStore.getState().fetchConversations(), useVaneStore.getState().fetchVanes()]).catch(
      (error: unknown) => console.error('[App] Init failed:', error),
    );
  }, [user, token]);

  // Drafts belong to one signed-in user: another user's never stay behind.
  const userId = user?.id ? String(user.id) : null;
  useEffect(() => {
    if (userId) forgetDraftsExcept(userId);
  }, [userId]);

  // Signed in but not verified (the service out of reach at start): one read of
  // the list all the same, so that it says it could not be read instead of waiting.
  useEffect(() => {
    if (loading || !isAuthenticated || user) return;
    void useChatStore.getState().fetchConversations();
  }, [loading, isAuthenticated, user]);

  useEffect(() => {
    if (!isAuthenticated) return;
    return bindRoomListRefresh(() => useChatStore.getState().fetchConversations());
  }, [isAuthenticated]);

  const openLink = useCallback((path: string) => {
    const resolved = resolveAppPath(path);
    if (resolved.view === 'external') void openExternal(resolved.url);
    else dispatch({ type: 'link', path: resolved });
  }, []);

  const logout = useCallback(() => {
    storage.selectedChatId.remove();
    storage.chatOrder.remove();
    forgetDraftsExcept(null);
    void useAuthStore.getState().logout();
  }, []);

  const openSettings = useCallback((tab: string) => {
    dispatch({ type: 'openSettings', tab });
  }, []);

  const goChat = useCallback(() => dispatch({ type: 'select', view: 'chat' }), []);

  const openRoom = useCallback(
    (conversationId: string) => dispatch({ type: 'link', path: { view: 'chat', conversationId, taskId: null } }),
    [],
  );

  const openNotice = useCallback(({ conversationId, taskId }: NoticeTarget) => {
    if (conversationId === null && taskId === null) dispatch({ type: 'select', view: 'chat' });
    else dispatch({ type: 'link', path: { view: 'chat', conversationId, taskId } });
  }, []);

  if (loading || (isAuthenticated && !styled)) {
    return (
      <div className="app">
        <TitleStrip />
        <LoadingScreen />
      </div>
    );
  }

  return (
    <div className="app">
      <TitleStrip />
      {updateVersion && <UpdateBanner version={updateVersion} />}
      {isAuthenticated && <ConnectionBanner />}
      {isAuthenticated ? (
        <div className="main-layout">
          <Rail
            view={shell.view}
            user={user}
            onSelect={(view) => dispatch({ type: 'select', view })}
            onOpenSettings={openSettings}
            onLogout={logout}
          />
          <main className="content" data-view={shell.view}>
            {shell.view === 'chat' && (
              <ChatScreen
                key={shell.chatMountCount}
                conversationId={shell.chatTarget?.conversationId ?? null}
                taskId={shell.chatTarget?.taskId ?? null}
                onOpenLink={openLink}
              />
            )}
            {shell.view === 'knowledge' && (
              <div className="content__scroll">
                <KnowledgeLibrary key={shell.knowledgeMountCount} onGoChat={goChat} />
              </div>
            )}
            {shell.view === 'account' && <AccountVault standalone />}
            {shell.view === 'settings' && (
              <SettingsScreen key={shell.settingsTab} initialTab={shell.settingsTab} onBack={goChat} />
            )}
          </main>
          <ApprovalOverlay onOpenRoom={openRoom} />
          <SignedInServices onOpenNotice={openNotice} />
        </div>
      ) : (
        <LoginScreen />
      )}
      <UiLayer />
    </div>
  );
}
