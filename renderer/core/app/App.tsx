import { useCallback, useEffect, useLayoutEffect, useReducer, useState } from 'react';
import { lazyPart } from '../layout/lazyPart';
import { LoadingScreen } from '../layout/LoadingScreen';
import { useStylesReady } from '../layout/stylesReady';
import { Rail } from '../layout/Rail';
import { TitleStrip } from '../layout/TitleStrip';
import { LoginScreen } from '../login/LoginScreen';
import { NAVIGATE_EVENT, type NavigateDetail } from '../navigation/navigate';
import { resolveAppPath } from '../navigation/resolveAppPath';
import { openExternal } from '../bridge/openExternal';
import { useAuthStore } from '../session/useAuthStore';
import { storage } from '../storage';
import { useChatStore } from '../stores/useChatStore';
import { useVaneStore } from '../stores/useVaneStore';
import { applyThemeAtBoot } from '../theme/theme';
import { startAutoUpdater } from '../updates/autoUpdater';
import { UpdateBanner } from '../updates/UpdateBanner';
import { initialFace } from './boot';
import { bindRoomListRefresh } from './roomListRefresh';
import { initialShellState, shellReducer } from './shellState';

// The login needs none of the areas: each one's code is loaded when it is first shown.
const ChatScreen = lazyPart(() => import('../../chat').then((m) => m.ChatScreen), 'screen');
const ApprovalOverlay = lazyPart(() => import('../../chat').then((m) => m.ApprovalOverlay), 'background');
const KnowledgeLibrary = lazyPart(() => import('../../knowledge').then((m) => m.KnowledgeLibrary), 'screen');
const SettingsScreen = lazyPart(() => import('../../settings').then((m) => m.SettingsScreen), 'screen');
const AccountVault = lazyPart(() => import('../../settings').then((m) => m.AccountVault), 'screen');
// With the real-time connection it needs: the login loads neither.
const PcActivityIndicator = lazyPart(
  () => import('../pc/PcActivityIndicator').then((m) => m.PcActivityIndicator),
  'background',
);

// Signed in, the chat is what comes next: its code loads while the session is checked. Signed out, it loads
// once the login screen is idle, so it is there when the sign-in goes through.
function preloadChat(soon: boolean) {
  if (soon) return ChatScreen.preload();
  const idle = window.requestIdleCallback ?? ((run: () => void) => setTimeout(run, 1000));
  idle(() => ChatScreen.preload());
}

export function App() {
  // With no stored sign-in the check is settled before it starts: the login screen is the first face, as
  // the document already shows it.
  const [loading, setLoading] = useState(() => initialFace() === 'loading');
  const [shell, dispatch] = useReducer(shellReducer, initialShellState);
  const [updateVersion, setUpdateVersion] = useState<string | null>(null);
  const [profileMenuOpen, setProfileMenuOpen] = useState(false);

  const user = useAuthStore((s) => s.user);
  const token = useAuthStore((s) => s.token);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);
  // The login needs only the document's own rules; the signed-in layout waits for the stylesheet.
  const styled = useStylesReady();

  // Boot: navigation listener, theme, then the session check; before the first
  // paint so a dark palette never flashes light.
  useLayoutEffect(() => {
    const onNavigate = (event: Event) =>
      dispatch({ type: 'navigate', detail: (event as CustomEvent<NavigateDetail>).detail });
    window.addEventListener(NAVIGATE_EVENT, onNavigate);
    applyThemeAtBoot();
    preloadChat(initialFace() === 'loading');
    let alive = true;
    useAuthStore
      .getState()
      .checkAuth()
      .catch(() => {})
      .finally(() => {
        if (alive) setLoading(false);
      });
    return () => {
      alive = false;
      window.removeEventListener(NAVIGATE_EVENT, onNavigate);
    };
  }, []);

  useEffect(() => startAutoUpdater(setUpdateVersion), []);

  useEffect(() => {
    const onMouseDown = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      if (!target?.closest('[data-profile-menu],[data-profile-avatar]')) setProfileMenuOpen(false);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setProfileMenuOpen(false);
    };
    document.addEventListener('mousedown', onMouseDown);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('mousedown', onMouseDown);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, []);

  // Initial loads wait for a verified user; they run again when the user or token changes.
  useEffect(() => {
    if (!user || !token) return;
    Promise.all([useChatStore.getState().fetchConversations(), useVaneStore.getState().fetchVanes()]).catch(
      (error: unknown) => console.error('[App] Init failed:', error),
    );
  }, [user, token]);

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
    setProfileMenuOpen(false);
    void useAuthStore.getState().logout();
  }, []);

  const openSettings = useCallback((tab: string) => {
    setProfileMenuOpen(false);
    dispatch({ type: 'openSettings', tab });
  }, []);

  const goChat = useCallback(() => dispatch({ type: 'select', view: 'chat' }), []);

  const openRoom = useCallback(
    (conversationId: string) => dispatch({ type: 'link', path: { view: 'chat', conversationId, taskId: null } }),
    [],
  );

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
      {isAuthenticated ? (
        <div className="main-layout">
          <Rail
            view={shell.view}
            user={user}
            profileMenuOpen={profileMenuOpen}
            onSelect={(view) => dispatch({ type: 'select', view })}
            onOpenSettings={openSettings}
            onToggleProfileMenu={() => setProfileMenuOpen((open) => !open)}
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
          <PcActivityIndicator />
          <ApprovalOverlay onOpenRoom={openRoom} />
        </div>
      ) : (
        <LoginScreen />
      )}
    </div>
  );
}
