import { describe, expect, it } from 'vitest';
import { closeContentTab, mainChatTab, openTaskTab, taskTab } from './contentTabs';
import { afterTabsLoad, readTabsAnswer, renameCommit, tabsChangeConcerns } from './roomTabs';

describe('room tabs', () => {
  it('reads the answer, root first then tabOrder, creatable unless exactly false', () => {
    const state = readTabsAnswer({
      rootId: 'r',
      tabs: [
        { id: 'b', title: 'B', tabOrder: 2 },
        { id: 'r', title: 'R', isRoot: true, tabOrder: 9 },
        { id: 'a', tabOrder: 1, pendingApprovalCount: 150 },
        'junk',
      ],
      canCreateTabs: 'no',
    });
    expect(state?.tabs.map((t) => t.id)).toEqual(['r', 'a', 'b']);
    expect(state?.canCreateTabs).toBe(true);
    expect(readTabsAnswer({ rootId: 'r', tabs: [], canCreateTabs: false })?.canCreateTabs).toBe(false);
    expect(readTabsAnswer({ tabs: [] })).toBeNull();
    expect(readTabsAnswer({ rootId: 'r' })).toBeNull();
    expect(readTabsAnswer(null)).toBeNull();
  });

  it.each([
    ['open id listed', 'a', { remember: true, redirectTo: null }],
    ['open id unknown while tabs exist', 'zzz', { remember: false, redirectTo: 'r' }],
  ])('after a load: %s', (_name, openId, expected) => {
    const state = readTabsAnswer({ rootId: 'r', tabs: [{ id: 'r', isRoot: true }, { id: 'a' }] });
    expect(afterTabsLoad(state!, openId)).toEqual(expected);
  });

  it.each([
    [{}, null, 'x', true],
    [{ rootId: 'r' }, { rootId: 'r', tabs: [], canCreateTabs: true }, 'x', true],
    [{ rootId: 'other' }, { rootId: 'r', tabs: [], canCreateTabs: true }, 'r', false],
    [{ rootId: 'x' }, null, 'x', true],
    [{ rootId: 'y' }, null, 'x', false],
  ])('tabs_changed %j concerns the shown tabs', (payload, state, openId, expected) => {
    expect(tabsChangeConcerns(payload, state, openId)).toBe(expected);
  });

  it.each([
    ['  새 이름 ', '옛 이름', '새 이름'],
    ['   ', '옛 이름', null],
    ['옛 이름 ', '옛 이름', null],
  ])('rename %j from %j', (draft, title, expected) => expect(renameCommit(draft, title)).toBe(expected));
});

describe('content tabs', () => {
  it('opens a task tab once, with a title cut to 24 characters', () => {
    const task = taskTab('t1', '아주 긴 작업 제목이 스물네 글자를 넘어가면 잘려요');
    expect(task).toMatchObject({ id: 'task-t1', type: 'task', status: 'processing' });
    expect(Array.from(task.title)).toHaveLength(24);
    expect(taskTab('t2', undefined).title).toBe('작업');
    const tabs = openTaskTab(openTaskTab([mainChatTab('')], task), task);
    expect(tabs.map((t) => t.id)).toEqual(['main-chat', 'task-t1']);
    expect(tabs[0].title).toBe('대화');
    expect(closeContentTab(tabs, 'task-t1', 'task-t1')).toEqual({ tabs: [tabs[0]], active: 'main-chat' });
  });
});
