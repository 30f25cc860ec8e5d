import { isRecord } from '../../core/lib';
// Tabs of an agent room as the tabs endpoint describes them.

export interface RoomTab {
  id: string;
  title: string;
  isRoot: boolean;
  tabOrder: number;
  isWorking?: boolean;
  pendingApprovalCount?: number;
}

export interface RoomTabsState {
  rootId: string;
  tabs: RoomTab[];
  canCreateTabs: boolean;
}

export function readRoomTab(value: unknown): RoomTab | null {
  if (!isRecord(value)) return null;
  const id = typeof value.id === 'string' || typeof value.id === 'number' ? String(value.id) : '';
  if (id === '') return null;
  return {
    id,
    title: typeof value.title === 'string' ? value.title : '',
    isRoot: value.isRoot === true,
    tabOrder: typeof value.tabOrder === 'number' && Number.isFinite(value.tabOrder) ? value.tabOrder : 0,
    ...(typeof value.isWorking === 'boolean' ? { isWorking: value.isWorking } : {}),
    ...(typeof value.pendingApprovalCount === 'number' && Number.isFinite(value.pendingApprovalCount)
      ? { pendingApprovalCount: value.pendingApprovalCount }
      : {}),
  };
}

/** Root first, then `tabOrder` ascending. */
export function sortTabs(tabs: readonly RoomTab[]): RoomTab[] {
  return [...tabs].sort((a, b) => (a.isRoot === b.isRoot ? a.tabOrder - b.tabOrder : a.isRoot ? -1 : 1));
}

/** The tabs answer as state; null when it has no root or no tab list. */
export function readTabsAnswer(answer: unknown): RoomTabsState | null {
  if (!isRecord(answer) || !Array.isArray(answer.tabs)) return null;
  const rootId = typeof answer.rootId === 'string' || typeof answer.rootId === 'number' ? String(answer.rootId) : '';
  if (rootId === '') return null;
  const tabs = answer.tabs.map(readRoomTab).filter((tab): tab is RoomTab => tab !== null);
  return { rootId, tabs: sortTabs(tabs), canCreateTabs: answer.canCreateTabs !== false };
}

/** What a finished load means for the open room. */
export function afterTabsLoad(state: RoomTabsState, openId: string): { remember: boolean; redirectTo: string | null } {
  if (state.tabs.some((tab) => tab.id === openId)) return { remember: true, redirectTo: null };
  if (state.tabs.length > 0 && state.rootId !== openId) return { remember: false, redirectTo: state.rootId };
  return { remember: false, redirectTo: null };
}

/** Whether a "room:tabs_changed" payload concerns the shown tabs. */
export function tabsChangeConcerns(payload: unknown, state: RoomTabsState | null, openId: string | null): boolean {
  const rootId = isRecord(payload) ? payload.rootId : undefined;
  if (rootId === undefined || rootId === null || rootId === '') return true;
  return state ? String(rootId) === state.rootId : String(rootId) === openId;
}

export const TAB_TITLE_MAX = 60;

/** The title to rename to, or null when the edit changes nothing. */
export function renameCommit(draft: string, title: string): string | null {
  const next = draft.trim();
  return next === '' || next === title ? null : next;
}
