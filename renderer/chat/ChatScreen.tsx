import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { refreshPendingApprovals } from '../core/approvals';
import { onServiceReturned } from '../core/realtime/connection';
import { isRecord, useLatestGuard } from '../core/lib';
import { useAuthStore } from '../core/session/useAuthStore';
import { storage } from '../core/storage';
import { toConversation, type Conversation } from '../core/stores/conversationRecord';
import { useChatStore } from '../core/stores/useChatStore';
import { chatSlots } from './chatSlots';
import {
  closeContentTab,
  fallbackRoom,
  groupClickTarget,
  mainChatTab,
  MAIN_CHAT_TAB,
  moderationApi,
  openTaskTab,
  readBlockedIds,
  withBlocked,
  readLastTab,
  RoomList,
  taskTab,
  tasksApi,
  toChatListItem,
  useRoomList,
  type ContentTab,
  type NewChatKind,
  type RoomRow,
} from './rooms';
import type { ChatSlots } from './slots';
import { RoomView } from './RoomView';
import type { ReportTarget } from './timeline';
import styles from './ChatScreen.module.css';

export interface ChatScreenProps {
  conversationId: string | null;
  taskId: string | null;
  onOpenLink: (path: string) => void;
  /** Other folders' parts of the screen; the app's own composition by default. */
  slots?: ChatSlots;
}

const WIDE_QUERY = '(min-width: 1024px)';

function useWideWindow(): boolean {
  const query = typeof window.matchMedia === 'function' ? window.matchMedia(WIDE_QUERY) : null;
  const [wide, setWide] = useState(() => query?.matches ?? true);
  useEffect(() => {
    if (!query) return;
    const onChange = () => setWide(query.matches);
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [query]);
  return wide;
}

export function ChatScreen({ conversationId, taskId, onOpenLink, slots = chatSlots }: ChatScreenProps) {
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
  const [contentTabs, setContentTabs] = useState<ContentTab[]>([]);
  const [activeTab, setActiveTab] = useState(MAIN_CHAT_TAB);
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

  const openRef = useRef(openId);
  useLayoutEffect(() => {
    openRef.current = openId;
  });
  // Another room closes the task tabs and shows its chat.
  const open = useCallback((id: string | null) => {
    if (id !== openRef.current) {
      setContentTabs([]);
      setActiveTab(MAIN_CHAT_TAB);
    }
    setChosenId(id);
  }, []);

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
    moderationApi
      .listBlocked()
      .then((answer) => {
        if (!ticket.isCurrent()) return;
        setBlocked(readBlockedIds(answer));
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

  // A task deep link opens its room and a tab for the task.
  useEffect(() => {
    if (!taskId) return;
    let alive = true;
    tasksApi
      .getTask(taskId)
      .then((answer) => {
        if (!alive) return;
        const task = isRecord(answer) && isRecord(answer.task) ? answer.task : isRecord(answer) ? answer : {};
        const room = typeof task.conversationId === 'string' && task.conversationId ? task.conversationId : null;
        if (room) open(room);
        setContentTabs((tabs) => openTaskTab(tabs, taskTab(taskId, task.title)));
        setActiveTab(`task-${taskId}`);
      })
      .catch(() => {
        if (!alive) return;
        setContentTabs((tabs) => openTaskTab(tabs, taskTab(taskId, undefined)));
        setActiveTab(`task-${taskId}`);
      });
    return () => {
      alive = false;
    };
  }, [taskId, open]);

  const conversation: Conversation | null = useMemo(() => {
    if (!openId) return null;
    return conversations.find((c) => c.id === openId) ?? toConversation({ id: openId });
  }, [conversations, openId]);

  const tabsWithMain = useMemo(
    () => [mainChatTab(conversation?.name ?? ''), ...contentTabs],
    [conversation?.name, contentTabs],
  );

  const onOpenRow = useCallback(
    (row: RoomRow) => {
      const tabs = list.groups.get(row.item.id) ?? [];
      open(row.hasTabs ? groupClickTarget(row.item.id, tabs, openId, readLastTab(row.item.id)) : row.item.id);
    },
    [list.groups, openId, open],
  );

  const openTask = useCallback((id: string, title?: string) => {
    setContentTabs((tabs) => openTaskTab(tabs, taskTab(id, title)));
    setActiveTab(`task-${id}`);
  }, []);

  const closeTab = useCallback(
    (id: string) => {
      const next = closeContentTab(contentTabs, activeTab, id);
      setContentTabs(next.tabs);
      setActiveTab(next.active);
    },
    [contentTabs, activeTab],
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

  const {
    ChannelSection,
    ChannelView,
    CreateChannelDialog,
    NewRoomDialog,
    RuntimeSettingsDialog,
    RoomPanel,
    KnowledgeCardDialog,
    ReportDialog,
  } = slots;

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
            slots={slots}
            contentTabs={tabsWithMain}
            activeTab={activeTab}
            onActivateTab={setActiveTab}
            onCloseTab={closeTab}
            onOpenRoom={open}
            panelToggle={wide ? { open: panelOpen, activeTaskCount, onToggle: togglePanel } : null}
            onBlockedChange={changeBlocked}
            onLeft={() => open(null)}
            onOpenRuntime={RuntimeSettingsDialog ? () => setRuntimeFor(conversation.id) : undefined}
            onOpenKnowledge={KnowledgeCardDialog ? setKnowledgeCard : undefined}
            onReport={ReportDialog ? setReport : undefined}
            onNavigate={onOpenLink}
            onTaskStatus={(id, status) =>
              setContentTabs((tabs) => tabs.map((t) => (t.taskId === id ? { ...t, status } : t)))
            }
          />
        ) : (
          <div className={styles.noRoom}>
            <span className={styles.noRoomTitle}>채팅을 선택하세요</span>
            <span>왼쪽 목록에서 대화를 선택하거나 새 채팅을 시작하세요</span>
          </div>
        )}
      </section>
      {wide && panelOpen && conversation && RoomPanel && (
        <aside className={styles.panel} aria-label="이 방의 작업·자료">
          <RoomPanel
            conversation={conversation}
            onOpenTask={openTask}
            onActiveTaskCount={(count) => setActiveTasks({ room: conversation.id, count })}
            onNavigate={onOpenLink}
            onClose={togglePanel}
          />
        </aside>
      )}
      {(newChat === 'people' || newChat === 'agent') && NewRoomDialog && (
        <NewRoomDialog kind={newChat} onClose={() => setNewChat(null)} onCreated={onCreated} />
      )}
      {newChat === 'channel' && CreateChannelDialog && <CreateChannelDialog onClose={() => setNewChat(null)} />}
      {runtimeFor !== null && runtimeFor === openId && conversation && RuntimeSettingsDialog && (
        <RuntimeSettingsDialog conversation={conversation} onClose={() => setRuntimeFor(null)} />
      )}
      {knowledgeCard && KnowledgeCardDialog && (
        <KnowledgeCardDialog cardId={knowledgeCard} onClose={() => setKnowledgeCard(null)} />
      )}
      {report && ReportDialog && <ReportDialog {...report} onClose={() => setReport(null)} />}
    </div>
  );
}
