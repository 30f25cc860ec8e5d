import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useLatestGuard } from '../core/lib';
import { readTaskAnswer, taskApi } from './approvals';
import { closeContentTab, MAIN_CHAT_TAB, openTaskTab, taskTab, type ContentTab } from './rooms';

export interface ContentTabs {
  /** The task tabs (the main chat tab is not among them). */
  tabs: ContentTab[];
  active: string;
  activate: (id: string) => void;
  openTask: (taskId: string, title?: string) => void;
  close: (id: string) => void;
  setTaskStatus: (taskId: string, status: string) => void;
  /** Another room: its chat only, no task tabs. */
  reset: () => void;
}

/**
 * The task tabs beside the open room's chat and which one is shown. A task
 * deep link resolves its task, opens its room (`onTaskRoom`; the tabs of
 * another room close) and shows its tab; a task that cannot be read still
 * gets a tab, which shows the failure.
 */
export function useContentTabs(
  taskId: string | null,
  roomId: string | null,
  onTaskRoom: (roomId: string) => void,
): ContentTabs {
  const [tabs, setTabs] = useState<ContentTab[]>([]);
  const [active, setActive] = useState(MAIN_CHAT_TAB);
  const latest = useRef({ roomId, onTaskRoom });
  useLayoutEffect(() => {
    latest.current = { roomId, onTaskRoom };
  });

  const openTask = useCallback((id: string, title?: string) => {
    setTabs((current) => openTaskTab(current, taskTab(id, title)));
    setActive(`task-${id}`);
  }, []);

  const close = useCallback(
    (id: string) => {
      const next = closeContentTab(tabs, active, id);
      setTabs(next.tabs);
      setActive(next.active);
    },
    [tabs, active],
  );

  const setTaskStatus = useCallback(
    (id: string, status: string) =>
      setTabs((current) => current.map((tab) => (tab.taskId === id ? { ...tab, status } : tab))),
    [],
  );

  const reset = useCallback(() => {
    setTabs([]);
    setActive(MAIN_CHAT_TAB);
  }, []);

  const guard = useLatestGuard();
  useEffect(() => {
    if (!taskId) return;
    const ticket = guard.next();
    taskApi.getTask(taskId, ticket.signal).then(
      (answer) => {
        if (!ticket.isCurrent()) return;
        const task = readTaskAnswer(answer);
        const room = task?.conversationId;
        if (room) {
          if (room !== latest.current.roomId) reset();
          latest.current.onTaskRoom(room);
        }
        openTask(taskId, task?.title);
      },
      () => {
        if (ticket.isCurrent()) openTask(taskId);
      },
    );
    return () => guard.cancel();
  }, [taskId, guard, openTask, reset]);

  return { tabs, active, activate: setActive, openTask, close, setTaskStatus, reset };
}
