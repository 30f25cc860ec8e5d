import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { refreshPendingApprovals } from '../core/approvals';
import { blocksApi } from '../core/api';
import { onServiceReturned } from '../core/realtime/connection';
import { useLatestGuard } from '../core/lib';
import { useAuthStore } from '../core/session/useAuthStore';
import { storage } from '../core/storage';
import { toConversation, type Conversation } from '../core/stores/conversationRecord';
import { useChatStore } from '../core/stores/useChatStore';
import { RoomPanel, RuntimeDialog } from './members';
import { NewRoomDialog } from './newRoom';
import {
  fallbackRoom,
  groupClickTarget,
  mainChatTab,
  withBlocked,
  readLastTab,
  RoomList,
  toChatListItem,
  useRoomList,
  type NewChatKind,
  type RoomRow,
} from './rooms';
import type { ChatSlots } from './slots';
import { RoomView } from './RoomView';
import { RoomSwitcherHost } from './find';
import { useContentTabs } from './useContentTabs';
import type { ReportTarget } from './timeline';
import styles from './ChatScreen.module.css';

export interface ChatScreenProps {
  conversationId: string | null;
  taskId: string | null;
  onOpenLink: (path: string) => void;
  /** Other areas' parts of the screen, given by the app's composition; without them their places stay empty. */
  slots?: ChatSlots;
}

const WIDE_QUERY = '(min-width: 1024px)';

function useWideWindow(): boolean {
  // One query for the screen's life: a new one per render would drop the listener with it.
  const [query] = useState(() => (typeof window.matchMedia === 'function' ? window.matchMedia(WIDE_QUERY) : null));
  const [wide, setWide] = useState(() => query?.matches ?? true);
  useEffect(() => {
    if (!query) return;
    const onChange = () => setWide(query.matches);
    // A resize between the first draw and now counts too.
    onChange();
    query.addEventListener('change', onChange);
    window.addEventListener('resize', onChange);
    return () => {
      query.removeEventListener('change', onChange);
      window.removeEventListener('resize', onChange);
    };
  }, [query]);
  return wide;
}

const NO_SLOTS: ChatSlots = {};

export function ChatScreen({ conversationId, taskId, onOpenLink, slots = NO_SLOTS }: ChatScreenProps) {
  const conversations = useChatStore((s) => s.conversations);
  const listLoad = useChatStore((s) => s.listLoad);
  const user = useAuthStore((s) => s.user);
  const userId = (user && typeof user.id === 'string' ? user.id : null) ?? storage.userId.get();
  const [chosenId, setChosenId] = useState<string | null>(conversationId || null);
  const [toggles, setToggles] = useState<ReadonlyMap<string, boolean>>(new Map());
  const [runtimeFor, setRuntimeFor] = useState<string | null>(null);
  const items = useMemo(() => conversations.map(toChatListItem), [conversations]);
  // Without a chosen room: the stored one once the list holds it, else the first root room.
  const openId = chosenId ?? fallbackRoom(items, storage.selectedChatId.get());
  const list = useRoomList(conversations);
  const [blocked, setBlocked] = useState<ReadonlySet<string>>(new Set());
  const [blockedVersion, setBlockedVersion] = useState(0);
  const [panelOpen, setPanelOpen] = useState(() => storage.roomPanelOpen.get() === true);
  const [activeTasks, setActiveTasks] = useState<{ room: string | null; count: number | null }>({
    room: null,
    count: null,
  });
  const [channelId, setChannelId] = useState<string | null>(null);
  const [channelsShown, setChannelsShown] = useState(0);
  const [newChat, setNewChat] = useState<NewChatKind | null>(null);
  const [knowledgeCard, setKnowledgeCard] = useState<string | null>(null);
  const [report, setReport] = useState<ReportTarget | null>(null);
  const wide = useWideWindow();

  const contentTabs = useContentTabs(taskId, openId, setChosenId);
  const { reset: resetTabs } = contentTabs;
  const openRef = useRef(openId);
  useLayoutEffect(() => {
    openRef.current = openId;
  });
  // Another room closes the task tabs and shows its chat.
  const open = useCallback(
    (id: string | null) => {
      if (id !== openRef.current) resetTabs();
      setChosenId(id);
    },
    [resetTabs],
  );

  useEffect(() => {
    if (openId) storage.selectedChatId.set(openId);
    else if (items.length > 0) storage.selectedChatId.remove();
    useChatStore.getState().setOpenConversationId(openId);
    if (openId) void refreshPendingApprovals(openId);
  }, [openId, items.length]);
  useEffect(() => () => useChatStore.getState().setOpenConversationId(null), []);

  // Read once per signed-in user; a block or unblock here updates the set
  // itself. A read that failed (the service out of reach) is made again when
  // the service returns, so blocked users do not stay shown.
  const blockedGuard = useLatestGuard();
  const [blockedRead, setBlockedRead] = useState({ attempt: 0, failed: false });
  useEffect(() => {
    if (!userId) return;
    const ticket = blockedGuard.next();
    blocksApi
      .list(ticket.signal)
      .then((users) => {
        if (!ticket.isCurrent()) return;
        setBlocked(new Set(users.map((user) => user.id)));
        setBlockedRead((read) => ({ ...read, failed: false }));
      })
      .catch((error: unknown) => {
        console.warn('[chat] blocked users load failed:', error);
        if (!ticket.isCurrent()) return;
        setBlocked(new Set());
        setBlockedRead((read) => ({ ...read, failed: true }));
      });
  }, [userId, blockedGuard, blockedRead.attempt]);
  useEffect(
    () =>
      onServiceReturned(() =>
        setBlockedRead((read) => (read.failed ? { attempt: read.attempt + 1, failed: false } : read)),
      ),
    [],
  );
  const changeBlocked = useCallback((memberId: string, isBlocked: boolean) => {
    setBlocked((set) => withBlocked(set, memberId, isBlocked));
    setBlockedVersion((n) => n + 1);
  }, []);

  const conversation: Conversation | null = useMemo(() => {
    if (!openId) return null;
    return conversations.find((c) => c.id === openId) ?? toConversation({ id: openId });
  }, [conversations, openId]);

  const tabsWithMain = useMemo(
    () => [mainChatTab(conversation?.name ?? ''), ...contentTabs.tabs],
    [conversation?.name, contentTabs.tabs],
  );

  const onOpenRow = useCallback(
    (row: RoomRow) => {
      const tabs = list.groups.get(row.item.id) ?? [];
      open(row.hasTabs ? groupClickTarget(row.item.id, tabs, openId, readLastTab(row.item.id)) : row.item.id);
    },
    [list.groups, openId, open],
  );

  const togglePanel = () =>
    setPanelOpen((v) => {
      storage.roomPanelOpen.set(!v);
      return !v;
    });

  const activeTaskCount =
    activeTasks.room === openId && activeTasks.count !== null
      ? activeTasks.count
      : (conversation?.activeTaskCount ?? 0);

  const { ChannelSection, ChannelView, CreateChannelDialog, KnowledgeCardDialog, ReportDialog } = slots;

  const onCreated = (id: string) => {
    setNewChat(null);
    void useChatStore
      .getState()
      .fetchConversations()
      .finally(() => open(id));
  };

  return (
    <div className={styles.screen} role="region" aria-label="채팅" data-chat-screen>
      {channelId && ChannelView ? (
        <ChannelView
          channelId={channelId}
          openConversationId={openId}
          onOpenConversation={open}
          onClose={() => setChannelId(null)}
        />
      ) : (
        <RoomList
          ordered={list.ordered}
          groups={list.groups}
          toggles={toggles}
          openId={openId}
          onOpenRow={onOpenRow}
          onOpenTab={open}
          onToggle={(id, expanded) => setToggles((t) => new Map(t).set(id, expanded))}
          onMove={list.move}
          onNewChat={setNewChat}
          channelsShown={channelsShown > 0}
          listLoad={listLoad}
          channelSection={
            ChannelSection
              ? (search) => (
                  <ChannelSection search={search} onOpenChannel={setChannelId} onShownCountChange={setChannelsShown} />
                )
              : undefined
          }
        />
      )}
      <section className={styles.room} aria-label="대화">
        {conversation ? (
          <RoomView
            conversation={conversation}
            userId={userId}
            list={list}
            blocked={blocked}
            reloadKey={blockedVersion}
            contentTabs={tabsWithMain}
            activeTab={contentTabs.active}
            onActivateTab={contentTabs.activate}
            onCloseTab={contentTabs.close}
            onOpenRoom={open}
            panelToggle={wide ? { open: panelOpen, activeTaskCount, onToggle: togglePanel } : null}
            onBlockedChange={changeBlocked}
            onLeft={() => open(null)}
            onOpenRuntime={() => setRuntimeFor(conversation.id)}
            onOpenKnowledge={KnowledgeCardDialog ? setKnowledgeCard : undefined}
            onReport={ReportDialog ? setReport : undefined}
            onNavigate={onOpenLink}
            onTaskStatus={contentTabs.setTaskStatus}
          />
        ) : (
          <div className={styles.noRoom}>
            <span className={styles.noRoomTitle}>채팅을 선택하세요</span>
            <span>왼쪽 목록에서 대화를 선택하거나 새 채팅을 시작하세요</span>
          </div>
        )}
      </section>
      {wide && panelOpen && conversation && (
        <aside className={styles.panel} aria-label="이 방의 작업·자료" data-keep-clear="side">
          <RoomPanel
            conversation={conversation}
            onOpenTask={contentTabs.openTask}
            onActiveTaskCount={(count) => setActiveTasks({ room: conversation.id, count })}
            onNavigate={onOpenLink}
            onClose={togglePanel}
          />
        </aside>
      )}
      {(newChat === 'people' || newChat === 'agent') && (
        <NewRoomDialog kind={newChat} onClose={() => setNewChat(null)} onCreated={onCreated} />
      )}
      {newChat === 'channel' && CreateChannelDialog && <CreateChannelDialog onClose={() => setNewChat(null)} />}
      {runtimeFor !== null && runtimeFor === openId && conversation && (
        <RuntimeDialog conversation={conversation} onClose={() => setRuntimeFor(null)} />
      )}
      {knowledgeCard && KnowledgeCardDialog && (
        <KnowledgeCardDialog cardId={knowledgeCard} onClose={() => setKnowledgeCard(null)} />
      )}
      {report && ReportDialog && <ReportDialog {...report} onClose={() => setReport(null)} />}
      <RoomSwitcherHost
        ordered={list.ordered}
        groups={list.groups}
        conversations={conversations}
        userId={userId}
        openId={openId}
        onOpen={(id) => {
          setChannelId(null);
          open(id);
        }}
      />
    </div>
  );
}
