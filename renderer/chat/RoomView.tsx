import { useCallback, useEffect, useMemo, useState } from 'react';
import { useConversation } from '../core/realtime/useConversation';
import { useMessages } from '../core/realtime/useMessages';
import { useSocket } from '../core/realtime/useSocket';
import { useTyping } from '../core/realtime/useTyping';
import { useVaneMonitoring } from '../core/realtime/useVaneMonitoring';
import { useChatStore } from '../core/stores/useChatStore';
import type { Conversation } from '../core/stores/conversationRecord';
import { agentStatusText, useRoomActivity, ALL_ANSWERS, REQUESTED_MESSAGES } from './activity';
import {
  ContentTabStrip,
  MAIN_CHAT_TAB,
  RoomHeader,
  RoomTabsBar,
  useRoomTabs,
  type ContentTab,
  type RoomListModel,
  type RoomTab,
} from './rooms';
import { TaskDetail } from './approvals';
import { MembersMenu } from './members';
import {
  Composer,
  createShownReader,
  respondingMessage,
  Timeline,
  type ComposerProps,
  type ReportTarget,
  type TimelineProps,
} from './timeline';
import { AGENT_SENDER_ID } from '../core/realtime/messageMerge';
import { userFacingError } from '../core/lib';
import { FindBar, isFindKey, useRoomFind } from './find';
import styles from './ChatScreen.module.css';
import { confirmDialog, showToast } from '../core/ui';

export interface RoomViewProps {
  conversation: Conversation;
  userId: string | null;
  list: RoomListModel;
  blocked: ReadonlySet<string>;
  reloadKey: number;
  contentTabs: readonly ContentTab[];
  activeTab: string;
  onActivateTab: (id: string) => void;
  onCloseTab: (id: string) => void;
  onOpenRoom: (id: string) => void;
  panelToggle: { open: boolean; activeTaskCount: number; onToggle: () => void } | null;
  /** A member was blocked (true) or unblocked (false). */
  onBlockedChange: (userId: string, blocked: boolean) => void;
  onLeft: () => void;
  onOpenRuntime: (() => void) | undefined;
  onOpenKnowledge: ((cardId: string) => void) | undefined;
  onReport: ((target: ReportTarget) => void) | undefined;
  onNavigate: (path: string) => void;
  onTaskStatus: (taskId: string, status: string) => void;
}

const NO_AGENT_IDS: string[] = [];

export function RoomView(props: RoomViewProps) {
  const { conversation: c, list } = props;
  const room = c.id;
  const agentRoom = c.isVane;
  const { isConnected } = useSocket();
  useConversation(room);
  const { typingUsers, startTyping, stopTyping } = useTyping(room);
  const nameOf = useCallback((id: string) => list.byId.get(id)?.name, [list.byId]);
  const monitoring = useVaneMonitoring(agentRoom ? room : null, c.vaneId, nameOf);

  const tabsEnabled = agentRoom && c.channelId === null && c.metadata.kind !== 'support';
  const tabs = useRoomTabs(room, tabsEnabled, props.onOpenRoom);
  const [creating, setCreating] = useState(false);
  const refreshList = () =>
    useChatStore
      .getState()
      .fetchConversations()
      .catch(() => {});

  const createTab = async () => {
    if (creating) return;
    setCreating(true);
    try {
      const created = await tabs.createTab();
      await refreshList();
      if (created) props.onOpenRoom(created.id);
    } catch (error) {
      showToast(userFacingError(error, '새 탭을 만들지 못했어요.'));
    } finally {
      setCreating(false);
    }
  };
  const renameTab = async (id: string, title: string) => {
    try {
      await tabs.renameTab(id, title);
      await refreshList();
    } catch (error) {
      showToast(userFacingError(error, '탭 이름을 바꾸지 못했어요.'));
    }
  };
  const closeTab = async (tab: RoomTab) => {
    const title = tab.title || '새 탭';
    if (
      !(await confirmDialog({
        title: '탭 닫기',
        message: `'${title}' 탭을 닫을까요? 대화 기록은 보관돼요.`,
        confirmLabel: '닫기',
      }))
    )
      return;
    try {
      const rootId = tabs.rootId;
      await tabs.closeTab(tab.id);
      if (tab.id === room && rootId) props.onOpenRoom(rootId);
      await refreshList();
    } catch (error) {
      showToast(userFacingError(error, '탭을 닫지 못했어요.'));
    }
  };

  const [followSignal, setFollowSignal] = useState(0);
  const activeTask = props.contentTabs.find((t) => t.id === props.activeTab && t.type === 'task');
  const activate = (id: string) => {
    if (id === MAIN_CHAT_TAB) setFollowSignal((n) => n + 1);
    props.onActivateTab(id);
  };

  const rooms = useMemo(
    () => list.items.map((item) => ({ id: item.id, name: item.name, isVane: item.type === 'vane' })),
    [list.items],
  );

  return (
    <>
      <RoomHeader
        conversation={c}
        connected={isConnected}
        showNewTab={tabsEnabled && tabs.loaded && tabs.canCreateTabs && tabs.tabs.length < 2}
        creatingTab={creating}
        onCreateTab={() => void createTab()}
        panelToggle={props.panelToggle}
        membersMenu={
          <MembersMenu
            conversation={c}
            blockedUserIds={props.blocked}
            onBlockedChange={props.onBlockedChange}
            onLeft={props.onLeft}
            onNavigate={props.onNavigate}
            onReport={
              props.onReport
                ? (member) => props.onReport?.({ ...member, messageId: '', messageContent: '' })
                : undefined
            }
          />
        }
        onOpenRuntime={props.onOpenRuntime}
      />
      {tabsEnabled && tabs.tabs.length >= 2 && (
        <RoomTabsBar
          tabs={tabs.tabs}
          openId={room}
          canCreate={tabs.canCreateTabs}
          creating={creating}
          liveState={(id) => list.byId.get(id)}
          onOpen={props.onOpenRoom}
          onRename={(id, title) => void renameTab(id, title)}
          onClose={(tab) => void closeTab(tab)}
          onCreate={() => void createTab()}
        />
      )}
      <ContentTabStrip
        tabs={props.contentTabs}
        active={props.activeTab}
        onActivate={activate}
        onClose={props.onCloseTab}
      />
      {activeTask && (
        <div className={styles.task} data-task-detail={activeTask.taskId}>
          {activeTask.taskId && (
            <TaskDetail
              taskId={activeTask.taskId}
              conversationId={room}
              onNavigate={props.onNavigate}
              onStatusChange={(status) => props.onTaskStatus(activeTask.taskId as string, status)}
              onClose={() => props.onCloseTab(activeTask.id)}
            />
          )}
        </div>
      )}
      <div className={`${styles.content} ${activeTask ? styles.hidden : ''}`}>
        <RoomConversation
          room={room}
          agentRoom={agentRoom}
          userId={props.userId}
          blocked={props.blocked}
          reloadKey={props.reloadKey}
          findEnabled={!activeTask}
          monitorEvents={monitoring.events}
          onResolveProposal={monitoring.resolveProposal}
          startMonitoring={monitoring.startMonitoring}
          typing={typingUsers.length > 0}
          followSignal={followSignal}
          rooms={rooms}
          startTyping={startTyping}
          stopTyping={stopTyping}
          onOpenKnowledge={props.onOpenKnowledge}
          onReport={props.onReport}
          onNavigate={props.onNavigate}
        />
      </div>
    </>
  );
}

type RoomConversationProps = Omit<
  TimelineProps,
  | 'conversationId'
  | 'activity'
  | 'statusText'
  | 'onResolveProposal'
  | 'monitorEvents'
  | 'shown'
  | 'isLoadingHistory'
  | 'respondingId'
  | 'streamingTexts'
> &
  Pick<ComposerProps, 'userId' | 'rooms' | 'startTyping' | 'stopTyping' | 'startMonitoring'> & {
    room: string;
    blocked: ReadonlySet<string>;
    reloadKey: number;
    /** Ctrl+F finds in this room while its chat is shown. */
    findEnabled: boolean;
    monitorEvents: TimelineProps['monitorEvents'];
    onResolveProposal: TimelineProps['onResolveProposal'];
  };

/**
 * The timeline and the composer with the room's messages and the agent's activity. These
 * live here, not in the room view: a streamed answer and a live event re-draw these two,
 * not the header, the tabs and everything else of the room.
 */
function RoomConversation(props: RoomConversationProps) {
  const { room, agentRoom } = props;
  const { socket } = useSocket();
  const { messages, streamingTexts, holdWholeTexts, sendMessage, isSending, isLoadingHistory, hasOlder, loadOlder } =
    useMessages(room, props.reloadKey);
  // Rows of unchanged messages keep their entries across live updates.
  const [readShown] = useState(createShownReader);
  const shown = useMemo(
    () => readShown(messages, props.blocked, props.userId, agentRoom),
    [readShown, messages, props.blocked, props.userId, agentRoom],
  );
  // Only the latest agent messages are asked about, so only those are collected.
  const agentIds = useMemo(() => {
    const ids: string[] = [];
    for (let i = shown.length - 1; i >= 0 && ids.length < REQUESTED_MESSAGES; i -= 1) {
      if (shown[i].message.senderId === AGENT_SENDER_ID) ids.push(shown[i].id);
    }
    return ids.length === 0 ? NO_AGENT_IDS : ids.reverse();
  }, [shown]);
  const responding = useMemo(() => respondingMessage(shown), [shown]);
  const respondingId = responding?.id ?? null;
  const activity = useRoomActivity(room, socket, agentIds);
  const stopping = respondingId !== null && (activity.stopping.has(ALL_ANSWERS) || activity.stopping.has(respondingId));
  const { clearStopping, stop } = activity;
  const onStop = useCallback(() => stop(respondingId ?? undefined), [stop, respondingId]);
  useEffect(() => {
    if (respondingId === null) clearStopping();
  }, [respondingId, clearStopping]);
  const statusText = agentStatusText(activity.vaneStatus?.state);

  const find = useRoomFind(room, shown);
  const { show: showFind } = find;
  // While find is open, its search reads every text in the list, a streaming answer's too.
  useEffect(() => {
    if (!find.open) holdWholeTexts(false);
  }, [find.open, holdWholeTexts]);
  useEffect(() => {
    if (!props.findEnabled) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isFindKey(event)) return;
      event.preventDefault();
      holdWholeTexts(true);
      showFind();
      document.querySelector<HTMLInputElement>('[data-find-bar] input')?.select();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [props.findEnabled, showFind, holdWholeTexts]);

  return (
    <>
      {find.open && (
        <FindBar
          find={find}
          hasOlder={hasOlder}
          loadingOlder={isLoadingHistory && shown.length > 0}
          onLoadOlder={loadOlder}
        />
      )}
      <Timeline
        conversationId={room}
        find={find.target}
        agentRoom={props.agentRoom}
        shown={shown}
        streamingTexts={streamingTexts}
        isLoadingHistory={isLoadingHistory}
        activity={activity}
        respondingId={respondingId}
        statusText={statusText}
        monitorEvents={props.monitorEvents}
        onResolveProposal={props.onResolveProposal}
        typing={props.typing}
        followSignal={props.followSignal}
        onOpenKnowledge={props.onOpenKnowledge}
        onReport={props.onReport}
        onNavigate={props.onNavigate}
      />
      <Composer
        key={room}
        conversationId={room}
        userId={props.userId}
        agentRoom={props.agentRoom}
        rooms={props.rooms}
        sendMessage={sendMessage}
        isSending={isSending}
        responding={respondingId !== null}
        stopping={stopping}
        onStop={onStop}
        startTyping={props.startTyping}
        stopTyping={props.stopTyping}
        startMonitoring={props.startMonitoring}
      />
    </>
  );
}
