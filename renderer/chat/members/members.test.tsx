import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { toConversation, type Conversation } from '../../core/stores/conversationRecord';
import { useAuthStore } from '../../core/session/useAuthStore';
import { renderHook, until } from '../../core/testing/renderHook';
import { deferred, startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { MembersMenu } from './MembersMenu';
import { RoomPanel } from './RoomPanel';
import { RuntimeDialog } from './RuntimeDialog';
import {
  canLeave,
  initialProfile,
  needsSave,
  panelFileSize,
  panelStatusLine,
  profileSubline,
  toMembers,
} from './rules';

describe('member rules', () => {
  it('reads user records and memberships, dropping entries without id', () => {
    expect(
      toMembers({
        members: [{ id: 'u1', name: 'A' }, { role: 'OWNER', user: { id: 'u2', email: 'b@x' } }, { name: 'x' }],
      }),
    ).toEqual([
      { id: 'u1', name: 'A', email: '', avatar: '', role: null },
      { id: 'u2', name: '', email: 'b@x', avatar: '', role: 'OWNER' },
    ]);
  });

  const me = { id: 'me', name: '', email: '', avatar: '', role: null };
  const other = { ...me, id: 'other' };
  const agent = { ...me, id: 'ai-vane' };
  it.each([
    ['people room, still loading', false, { state: 'loading' as const }, true],
    ['agent room, still loading', true, { state: 'loading' as const }, false],
    ['agent room, failed load', true, { state: 'failed' as const }, false],
    ['agent room shared with someone', true, { state: 'loaded' as const, members: [me, other, agent] }, false],
    ['agent room of my own', true, { state: 'loaded' as const, members: [me, agent] }, true],
  ])('%s: leave offered %s', (_, agentRoom, load, offered) => {
    expect(canLeave(load, agentRoom, 'me')).toBe(offered);
  });

  it('compares the runtime selection with what was preselected', () => {
    const profiles = [
      { id: 'p1', name: 'A', runtime: 'local', isDefault: false, aiAccount: 'byok', aiProvider: 'claude' },
      { id: 'p2', name: 'B', runtime: 'container', isDefault: true, aiAccount: 'orvane', aiProvider: '' },
    ];
    expect(initialProfile(profiles, 'p1')).toBe('p1');
    expect(initialProfile(profiles, null)).toBe('p2');
    expect(initialProfile(profiles, 'gone')).toBe('p2');
    expect(needsSave('p2', 'p2')).toBe(false);
    expect(needsSave('p1', 'p2')).toBe(true);
    expect(profileSubline(profiles[0])).toBe('내 PC · 내 키 · CLAUDE');
    expect(profileSubline(profiles[1])).toBe('클라우드 · Orvane');
  });

  it.each([
    [1_048_575, '1024KB'],
    [1_048_576, '1.0MB'],
    [100, '1KB'],
    [undefined, '1KB'],
  ])('file of %j bytes → %s', (bytes, text) => {
    expect(panelFileSize(bytes)).toBe(text);
  });

  it('adds the progress to running tasks only', () => {
    expect(panelStatusLine('IN_PROGRESS', 42.4)).toBe('진행 중 · 42%');
    expect(panelStatusLine('DONE', 100)).toBe('완료');
    expect(panelStatusLine('ODD', 1)).toBe('ODD');
  });
});

let server: TestServer;
beforeEach(async () => {
  server = await startSignedIn();
  useAuthStore.setState({
    user: { id: 'me', name: '나', email: 'me@x' } as never,
    token: 'token-a',
    isAuthenticated: true,
  });
});
afterEach(async () => {
  vi.useRealTimers();
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

function room(id: string, extra: Record<string, unknown> = {}): Conversation {
  return toConversation({ id, name: id, type: 'AI_ASSISTANT', ...extra })!;
}

function button(root: ParentNode, text: string): HTMLButtonElement {
  const found = [...root.querySelectorAll('button')].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button ${text}`);
  return found;
}

describe('members menu', () => {
  it('offers leaving an agent room only once its list shows nobody else', async () => {
    const answer = deferred<void>();
    let members = [{ id: 'me' }, { id: 'other', name: '민지' }, { id: 'ai-vane' }];
    server.route('GET', '/api/conversations/r1', async () => {
      await answer.promise;
      return { body: { id: 'r1', members } };
    });
    const view = await renderHook(
      () => null,
      {},
      () => (
        <MembersMenu
          conversation={room('r1')}
          blockedUserIds={new Set()}
          onBlockedChange={() => {}}
          onLeft={() => {}}
        />
      ),
    );
    button(view.container, '').click();
    await until(() => expect(view.container.querySelector('[data-members-menu]')).not.toBeNull());
    expect(view.container.textContent).not.toContain('대화방 나가기');
    answer.resolve();
    await until(() => expect(view.container.textContent).toContain('민지'));
    expect(view.container.textContent).toContain('2명');
    expect(view.container.textContent).toContain('함께 쓰는 바네 대화방이라 나갈 수 없어요.');
    expect(view.container.textContent).not.toContain('대화방 나가기');

    members = [{ id: 'me' }, { id: 'ai-vane' }];
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    await until(() => expect(view.container.querySelector('[data-members-menu]')).toBeNull());
    button(view.container, '').click();
    await until(() => expect(view.container.textContent).toContain('대화방 나가기'));
    expect(view.container.textContent).toContain('아직 나 혼자 쓰는 방이에요.');
  });

  it('isolates member names, so a reversal mark cannot turn the text around them', async () => {
    server.route('GET', '/api/conversations/r3', {
      body: { members: [{ id: 'me' }, { id: 'u8', name: '\u202e가나' }] },
    });
    const view = await renderHook(
      () => null,
      {},
      () => (
        <MembersMenu
          conversation={room('r3', { type: 'CHAT' })}
          blockedUserIds={new Set()}
          onBlockedChange={() => {}}
          onLeft={() => {}}
        />
      ),
    );
    button(view.container, '').click();
    await until(() => expect(view.container.querySelector('[data-member="u8"] bdi')?.textContent).toBe('\u202e가나'));
    button(view.container, '차단').click();
    await until(() => expect(view.container.textContent).toContain('님을 차단할까요?'));
    expect([...view.container.querySelectorAll('bdi')].map((e) => e.textContent)).toEqual(['\u202e가나', '\u202e가나']);
  });

  it('confirms a block and shows the service message when it fails', async () => {
    server.route('GET', '/api/conversations/r2', { body: { members: [{ id: 'me' }, { id: 'u9', name: '준' }] } });
    server.route('POST', '/api/user/u9/block', { status: 400, body: { message: '이미 차단했어요.' } });
    const onBlockedChange = vi.fn();
    const view = await renderHook(
      () => null,
      {},
      () => (
        <MembersMenu
          conversation={room('r2', { type: 'CHAT' })}
          blockedUserIds={new Set()}
          onBlockedChange={onBlockedChange}
          onLeft={() => {}}
        />
      ),
    );
    button(view.container, '').click();
    await until(() => expect(view.container.textContent).toContain('준'));
    button(view.container, '차단').click();
    await until(() => expect(view.container.textContent).toContain('준 님을 차단할까요?'));
    const confirmButtons = [...view.container.querySelectorAll('button')].filter((b) => b.textContent === '차단');
    confirmButtons.at(-1)!.click();
    await until(() => expect(view.container.textContent).toContain('이미 차단했어요.'));
    expect(onBlockedChange).not.toHaveBeenCalled();
  });
});

describe('runtime dialog', () => {
  it('makes no request for an untouched selection, and saves a changed one on this tab only', async () => {
    server.route('GET', '/api/runtime-profiles', {
      body: [
        { id: 'p-def', name: '기본 환경', runtime: 'container', isDefault: true },
        { id: 'p-pc', name: '내 PC', runtime: 'local' },
      ],
    });
    server.route('GET', '/api/conversations/tab1', {
      body: {
        id: 'tab1',
        parentId: 'root',
        inheritedMetadataKeys: ['runtimeProfileId'],
        metadata: { runtimeProfileId: 'p-pc' },
      },
    });
    server.route('PATCH', '/api/conversations/tab1/metadata', { body: {} });
    const onClose = vi.fn();
    const view = await renderHook(
      () => null,
      {},
      () => <RuntimeDialog conversation={room('tab1')} onClose={onClose} />,
    );
    await until(() => expect(document.body.textContent).toContain('묶음(원래 방) 설정을 따르고 있어요.'));
    expect(document.querySelector<HTMLInputElement>('[data-profile="p-pc"] input')!.checked).toBe(true);
    button(document.body, '저장').click();
    await until(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(server.count('PATCH', '/api/conversations/tab1/metadata')).toBe(0);

    document.querySelector<HTMLInputElement>('[data-profile="p-def"] input')!.click();
    button(document.body, '저장').click();
    await until(() => expect(onClose).toHaveBeenCalledTimes(2));
    expect(server.requests.find((r) => r.method === 'PATCH')?.body).toEqual({ runtimeProfileId: 'p-def' });
    await view.unmount();
  });

  it('cannot save over a room whose setting did not load', async () => {
    server.route('GET', '/api/runtime-profiles', { body: [{ id: 'p-def', name: '기본', isDefault: true }] });
    server.route('GET', '/api/conversations/r3', { status: 500, body: {} });
    await renderHook(
      () => null,
      {},
      () => <RuntimeDialog conversation={room('r3')} onClose={() => {}} />,
    );
    await until(() => expect(document.body.textContent).toContain('이 방의 설정을 불러오지 못했어요.'));
    expect(button(document.body, '저장').disabled).toBe(true);
  });
});

describe('room panel', () => {
  it('drops the old room on a switch and reloads only for this room’s events', async () => {
    const slow = deferred<void>();
    server.route('GET', '/api/conversations/a/panel', async () => {
      await slow.promise;
      return {
        body: { activeTaskCount: 2, tasks: [{ id: 't-a', title: 'A의 작업', status: 'IN_PROGRESS', progress: 10 }] },
      };
    });
    server.route('GET', '/api/conversations/b/panel', {
      body: { activeTaskCount: 0, tasks: [], files: [{ id: 'f', originalName: 'b.pdf', size: 100 }] },
    });
    const counts: number[] = [];
    const view = await renderHook(
      (p: { id: string }) => p,
      { id: 'a' },
      (p) => <RoomPanel conversation={room(p.id)} onOpenTask={() => {}} onActiveTaskCount={(n) => counts.push(n)} />,
    );
    await view.rerender({ id: 'b' });
    await until(() => expect(view.container.textContent).toContain('b.pdf'));
    slow.resolve();
    await new Promise((r) => setTimeout(r, 50));
    expect(view.container.textContent).not.toContain('A의 작업');
    expect(counts.at(-1)).toBe(0);

    await until(() => expect(server.sockets().length).toBe(1));
    const before = server.count('GET', '/api/conversations/b/panel');
    server.io.emit('task:updated', { conversationId: 'elsewhere' });
    await new Promise((r) => setTimeout(r, 600));
    expect(server.count('GET', '/api/conversations/b/panel')).toBe(before);
    for (let i = 0; i < 30; i++) server.io.emit('task:updated', { conversationId: 'b' });
    await until(() => expect(server.count('GET', '/api/conversations/b/panel')).toBe(before + 1));
    await new Promise((r) => setTimeout(r, 600));
    expect(server.count('GET', '/api/conversations/b/panel')).toBe(before + 1);
  });
});
