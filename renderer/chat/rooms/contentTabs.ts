// The content tab strip: the main chat tab plus one tab per opened task.

export interface ContentTab {
  id: string;
  type: 'chat' | 'task';
  title: string;
  taskId?: string;
  status?: string;
}

export const MAIN_CHAT_TAB = 'main-chat';
const TASK_TITLE_MAX = 24;

export function mainChatTab(roomName: string): ContentTab {
  return { id: MAIN_CHAT_TAB, type: 'chat', title: roomName || '대화' };
}

export function taskTab(taskId: string, title: unknown): ContentTab {
  const text = typeof title === 'string' && title.trim() !== '' ? title : '작업';
  return {
    id: `task-${taskId}`,
    type: 'task',
    title: Array.from(text).slice(0, TASK_TITLE_MAX).join(''),
    taskId,
    status: 'processing',
  };
}

export function openTaskTab(tabs: readonly ContentTab[], tab: ContentTab): ContentTab[] {
  return tabs.some((t) => t.id === tab.id) ? [...tabs] : [...tabs, tab];
}

/** Closes a tab; the main chat tab becomes active when the closed one was. */
export function closeContentTab(
  tabs: readonly ContentTab[],
  active: string,
  id: string,
): { tabs: ContentTab[]; active: string } {
  return { tabs: tabs.filter((t) => t.id !== id), active: active === id ? MAIN_CHAT_TAB : active };
}
