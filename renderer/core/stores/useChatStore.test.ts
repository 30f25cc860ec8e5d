import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { saveVaneConfig, setSecretBackend } from '../secureStore';
import { installFakeFetch, json, type RecordedCall } from '../testing/fakeFetch';
import { toConversation } from './conversationRecord';
import { useChatStore } from './useChatStore';

const rooms = [
  { id: 'a', title: '하나', type: 'CHAT' },
  { id: 'b', title: '둘', type: 'AI_ASSISTANT', isWorking: false },
];

let calls: RecordedCall[];

beforeEach(() => {
  localStorage.setItem('apiUrl', 'https://svc.example/api');
  useChatStore.setState({ conversations: [], openConversationId: null, listLoad: 'loading' });
  calls = installFakeFetch({
    'GET /api/conversations': json(rooms),
    'POST /api/conversations/b/leave': json({}),
    'POST /api/conversations/x/leave': json({ message: '나갈 수 없어요' }, 403),
  });
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

const loads = () => calls.filter((c) => c.method === 'GET' && c.path === '/api/conversations').length;

describe('useChatStore', () => {
  it('loads and derives the rooms; a failed load keeps the list', async () => {
    await useChatStore.getState().fetchConversations();
    expect(useChatStore.getState().conversations.map((c) => c.name)).toEqual(['하나', '둘']);
    installFakeFetch({ 'GET /api/conversations': new TypeError('Failed to fetch') });
    await useChatStore.getState().fetchConversations();
    expect(useChatStore.getState().conversations).toHaveLength(2);
    expect(console.error).toHaveBeenCalledWith('[ChatStore] Failed to fetch conversations:', expect.any(TypeError));
  });

  it('tells a list that never loaded from an empty one', async () => {
    installFakeFetch({ 'GET /api/conversations': new TypeError('Failed to fetch') });
    await useChatStore.getState().fetchConversations();
    expect(useChatStore.getState().listLoad).toBe('failed');
    installFakeFetch({ 'GET /api/conversations': json([]) });
    await useChatStore.getState().fetchConversations();
    expect(useChatStore.getState().listLoad).toBe('loaded');
    installFakeFetch({ 'GET /api/conversations': new TypeError('Failed to fetch') });
    await useChatStore.getState().fetchConversations();
    expect(useChatStore.getState().listLoad).toBe('loaded');
  });

  it('collapses five refresh requests within 800 ms into one load, 800 ms after the last', async () => {
    vi.useFakeTimers();
    for (let i = 0; i < 5; i++) {
      useChatStore.getState().refreshConversationsSoon();
      await vi.advanceTimersByTimeAsync(700);
    }
    expect(loads()).toBe(0);
    await vi.advanceTimersByTimeAsync(99);
    expect(loads()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(loads()).toBe(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(loads()).toBe(1);
  });

  it('a clock set back during the wait does not hold the load back', async () => {
    vi.useFakeTimers();
    useChatStore.getState().refreshConversationsSoon();
    await vi.advanceTimersByTimeAsync(400);
    vi.setSystemTime(Date.now() - 3_600_000);
    await vi.advanceTimersByTimeAsync(399);
    expect(loads()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(loads()).toBe(1);
  });

  it('setRoomWorking notifies only on a real change', () => {
    useChatStore.setState({ conversations: rooms.map(toConversation) });
    const listener = vi.fn();
    const unsubscribe = useChatStore.subscribe(listener);
    useChatStore.getState().setRoomWorking('missing', true);
    useChatStore.getState().setRoomWorking('b', false);
    expect(listener).not.toHaveBeenCalled();
    const before = useChatStore.getState().conversations;
    useChatStore.getState().setRoomWorking('b', true);
    expect(listener).toHaveBeenCalledTimes(1);
    const after = useChatStore.getState().conversations;
    expect(after).not.toBe(before);
    expect(after[0]).toBe(before[0]);
    expect(after[1].isWorking).toBe(true);
    unsubscribe();
  });

  it('leaving removes the room at once and reloads 800 ms later; a failure changes nothing', async () => {
    vi.useFakeTimers();
    useChatStore.setState({ conversations: rooms.map(toConversation) });
    await useChatStore.getState().leaveConversation('b');
    expect(calls[0].body).toEqual({});
    expect(useChatStore.getState().conversations.map((c) => c.id)).toEqual(['a']);
    await vi.advanceTimersByTimeAsync(799);
    expect(loads()).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(loads()).toBe(1);

    useChatStore.setState({ conversations: [toConversation({ id: 'x', type: 'CHAT' })] });
    await expect(useChatStore.getState().leaveConversation('x')).rejects.toMatchObject({ status: 403 });
    expect(useChatStore.getState().conversations.map((c) => c.id)).toEqual(['x']);
  });

  it("leaving forgets the room's model settings on this PC; a refused leave keeps them", async () => {
    const held = new Map<string, string>();
    setSecretBackend({
      get: async (user, name) => held.get(`${user}/${name}`) ?? null,
      put: async (user, name, value) => void held.set(`${user}/${name}`, value),
      remove: async (user, name) => void held.delete(`${user}/${name}`),
      clearUser: async () => held.clear(),
    });
    localStorage.setItem('userId', 'u-1');
    await saveVaneConfig('b', { apiKey: 'sk-b' });
    await saveVaneConfig('x', { apiKey: 'sk-x' });
    useChatStore.setState({ conversations: [...rooms, { id: 'x', type: 'CHAT' }].map(toConversation) });
    await expect(useChatStore.getState().leaveConversation('x')).rejects.toMatchObject({ status: 403 });
    await useChatStore.getState().leaveConversation('b');
    await vi.waitFor(() => expect([...held.keys()]).toEqual(['u-1/vane_config_x']));
    setSecretBackend(null);
  });
});
