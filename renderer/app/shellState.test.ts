import { describe, expect, it } from 'vitest';
import { initialShellState, shellReducer, type ShellAction, type ShellState } from './shellState';
import { resolveAppPath } from '../core/navigation/resolveAppPath';

function run(...actions: ShellAction[]): ShellState {
  return actions.reduce(shellReducer, initialShellState);
}

function link(path: string): ShellAction {
  const resolved = resolveAppPath(path);
  if (resolved.view === 'external') throw new Error('external');
  return { type: 'link', path: resolved };
}

describe('shell navigation', () => {
  it('re-creates chat at every deep link, even to the same room', () => {
    const once = run(link('/chat?c=1'));
    const twice = shellReducer(once, link('/chat?c=1'));
    expect(once.chatMountCount).toBe(1);
    expect(twice.chatMountCount).toBe(2);
    expect(twice.chatTarget).toEqual({ conversationId: '1', taskId: null });
  });

  it('forgets the deep-link target when leaving chat by the rail', () => {
    const state = run(
      link('/chat?c=1&task=2'),
      { type: 'openSettings', tab: 'vane' },
      { type: 'select', view: 'chat' },
    );
    expect(state.view).toBe('chat');
    expect(state.chatTarget).toBeNull();
    expect(state.chatMountCount).toBe(1);
  });

  it.each([
    ['/settings?tab=team', 'team'],
    ['/settings?tab=bogus', 'vane'],
    ['/settings', 'vane'],
  ])('%s opens settings on %s', (path, tab) => {
    expect(run(link(path))).toMatchObject({ view: 'settings', settingsTab: tab });
  });

  it('handles navigation events: chat keeps its target, knowledge re-creates, others are ignored', () => {
    const inChat = run(link('/chat?c=5'), { type: 'navigate', detail: { view: 'chat' } });
    expect(inChat.chatTarget).toEqual({ conversationId: '5', taskId: null });
    const inKnowledge = shellReducer(inChat, { type: 'navigate', detail: { view: 'knowledge', sourceId: 's' } });
    expect(inKnowledge).toMatchObject({ view: 'knowledge', knowledgeMountCount: 1, chatTarget: null });
    expect(shellReducer(inKnowledge, { type: 'navigate', detail: { view: 'knowledge' } }).knowledgeMountCount).toBe(2);
    const ignored = { type: 'navigate', detail: { view: 'settings' } } as unknown as ShellAction;
    expect(shellReducer(inKnowledge, ignored)).toBe(inKnowledge);
    expect(shellReducer(inKnowledge, { type: 'navigate', detail: null })).toBe(inKnowledge);
  });

  it('a link to knowledge or account switches the view without counting', () => {
    expect(run(link('/knowledge'))).toMatchObject({ view: 'knowledge', knowledgeMountCount: 0 });
    expect(run(link('/account'))).toMatchObject({ view: 'account' });
  });
});
