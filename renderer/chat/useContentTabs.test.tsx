import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../core/testing/testServer';
import { installFakeFetch, json, renderHook, until } from '../core/testing';
import { useContentTabs, type ContentTabs } from './useContentTabs';

beforeEach(() => {
  localStorage.setItem('apiUrl', 'http://127.0.0.1:9/api');
  localStorage.setItem('authToken', 't');
});
afterEach(() => {
  localStorage.clear();
  vi.unstubAllGlobals();
});

const ids = (tabs: ContentTabs) => tabs.tabs.map((t) => `${t.id}:${t.title}`);

describe('content tabs', () => {
  it.each<[string, (t: ContentTabs) => void, string[], string]>([
    ['a task opens its tab and shows it', (t) => t.openTask('1', '보고서'), ['task-1:보고서'], 'task-1'],
    ['a task without a title reads 작업', (t) => t.openTask('1'), ['task-1:작업'], 'task-1'],
  ])('%s', async (_label, act, tabs, active) => {
    installFakeFetch({});
    const hook = await renderHook(() => useContentTabs(null, null, () => undefined), undefined);
    act(hook.current);
    await until(() => expect(ids(hook.current)).toEqual(tabs));
    expect(hook.current.active).toBe(active);
    await hook.unmount();
  });

  it('opens a task once, closes back to the chat and resets on another room', async () => {
    installFakeFetch({});
    const hook = await renderHook(() => useContentTabs(null, null, () => undefined), undefined);
    hook.current.openTask('1', '하나');
    hook.current.openTask('2', '둘');
    hook.current.openTask('1', '하나');
    await until(() => expect(ids(hook.current)).toEqual(['task-1:하나', 'task-2:둘']));
    expect(hook.current.active).toBe('task-1');
    hook.current.close('task-2');
    await until(() => expect(ids(hook.current)).toEqual(['task-1:하나']));
    expect(hook.current.active).toBe('task-1');
    hook.current.close('task-1');
    await until(() => expect(hook.current.active).toBe('main-chat'));
    hook.current.openTask('3');
    hook.current.setTaskStatus('3', 'done');
    await until(() => expect(hook.current.tabs[0]?.status).toBe('done'));
    hook.current.reset();
    await until(() => expect(hook.current.tabs).toEqual([]));
    expect(hook.current.active).toBe('main-chat');
    await hook.unmount();
  });

  it.each<[string, Response | Error, string | null, string]>([
    [
      'a readable task opens its room and its titled tab',
      json({ id: 't1', title: '배포', conversationId: 'room-9' }),
      'room-9',
      'task-t1:배포',
    ],
    [
      'a task wrapped in { task } reads the same',
      json({ task: { id: 't1', title: '배포', conversationId: 'room-9' } }),
      'room-9',
      'task-t1:배포',
    ],
    ['a failed read still opens a tab', json({ message: '없어요' }, 404), null, 'task-t1:작업'],
  ])('deep link: %s', async (_label, answer, room, tab) => {
    installFakeFetch({ 'GET /api/tasks/t1': answer });
    const rooms: string[] = [];
    const hook = await renderHook(() => useContentTabs('t1', null, (id) => rooms.push(id)), undefined);
    await until(() => expect(ids(hook.current)).toEqual([tab]));
    expect(hook.current.active).toBe('task-t1');
    expect(rooms).toEqual(room ? [room] : []);
    await hook.unmount();
  });

  it.each([
    ['another room closes the open tabs', 'room-1', ['task-t1:배포']],
    ['its own room keeps them', 'room-9', ['task-x:다른 작업', 'task-t1:배포']],
  ])('deep link to a task of room-9: %s', async (_label, roomId, tabs) => {
    installFakeFetch({ 'GET /api/tasks/t1': json({ id: 't1', title: '배포', conversationId: 'room-9' }) });
    const hook = await renderHook(
      ({ taskId }: { taskId: string | null }) => useContentTabs(taskId, roomId, () => undefined),
      { taskId: null as string | null },
    );
    hook.current.openTask('x', '다른 작업');
    await hook.rerender({ taskId: 't1' });
    await until(() => expect(ids(hook.current)).toEqual(tabs));
    expect(hook.current.active).toBe('task-t1');
    await hook.unmount();
  });

  it('a deep link answered after a newer one is dropped', async () => {
    const first = deferred<Response>();
    installFakeFetch({
      'GET /api/tasks/old': () => first.promise,
      'GET /api/tasks/new': json({ id: 'new', title: '새 작업', conversationId: 'room-new' }),
    });
    const rooms: string[] = [];
    const hook = await renderHook(
      ({ taskId }: { taskId: string }) => useContentTabs(taskId, null, (id) => rooms.push(id)),
      {
        taskId: 'old',
      },
    );
    await hook.rerender({ taskId: 'new' });
    await until(() => expect(ids(hook.current)).toEqual(['task-new:새 작업']));
    first.resolve(json({ id: 'old', title: '옛 작업', conversationId: 'room-old' }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(ids(hook.current)).toEqual(['task-new:새 작업']);
    expect(rooms).toEqual(['room-new']);
    await hook.unmount();
  });
});
