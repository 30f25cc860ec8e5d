import type { NavigateDetail, View } from '../core/navigation/navigate';
import type { AppPath } from '../core/navigation/resolveAppPath';
import { isSettingsTab } from '../settings/tabs';

export type { View };

export interface ChatTarget {
  conversationId: string | null;
  taskId: string | null;
}

export interface ShellState {
  view: View;
  settingsTab: string;
  chatTarget: ChatTarget | null;
  chatMountCount: number;
  knowledgeMountCount: number;
}

export const initialShellState: ShellState = {
  view: 'chat',
  settingsTab: 'vane',
  chatTarget: null,
  chatMountCount: 0,
  knowledgeMountCount: 0,
};

export type ShellAction =
  | { type: 'select'; view: View }
  | { type: 'openSettings'; tab: string }
  | { type: 'link'; path: Exclude<AppPath, { view: 'external' }> }
  | { type: 'navigate'; detail: Partial<NavigateDetail> | null | undefined };

// Leaving chat forgets a deep-link target, so coming back by the rail opens the last room.
function show(state: ShellState, view: View): ShellState {
  return view === 'chat' ? { ...state, view } : { ...state, view, chatTarget: null };
}

export function shellReducer(state: ShellState, action: ShellAction): ShellState {
  switch (action.type) {
    case 'select':
      return show(state, action.view);
    case 'openSettings':
      return show({ ...state, settingsTab: isSettingsTab(action.tab) ? action.tab : 'vane' }, 'settings');
    case 'link': {
      const path = action.path;
      switch (path.view) {
        case 'chat':
          return {
            ...state,
            view: 'chat',
            chatTarget: { conversationId: path.conversationId, taskId: path.taskId ?? null },
            chatMountCount: state.chatMountCount + 1,
          };
        case 'knowledge':
          return show(state, 'knowledge');
        case 'settings':
          return shellReducer(state, { type: 'openSettings', tab: path.tab ?? 'vane' });
        case 'account':
          return show(state, 'account');
      }
      return state;
    }
    case 'navigate': {
      const view = action.detail?.view;
      if (view === 'chat') return show(state, 'chat');
      if (view === 'knowledge') {
        return show({ ...state, knowledgeMountCount: state.knowledgeMountCount + 1 }, 'knowledge');
      }
      return state;
    }
  }
}
