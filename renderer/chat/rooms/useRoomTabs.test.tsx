import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { saveVaneConfig, secureStore, setSecretBackend, type SecretBackend } from '../../core/secureStore';
import { renderHook, until } from '../../core/testing/renderHook';
import { startSignedIn, stopSignedIn, type TestServer } from '../../core/testing/testServer';
import { useRoomTabs } from './useRoomTabs';

let server: TestServer;
const held = new Map<string, string>();
const backend: SecretBackend = {
  get: async (user, name) => held.get(`${user}/${name}`) ?? null,
  put: async (user, name, value) => void held.set(`${user}/${name}`, value),
  remove: async (user, name) => void held.delete(`${user}/${name}`),
  clearUser: async () => held.clear(),
};

beforeEach(async () => {
  server = await startSignedIn();
  localStorage.setItem('userId', 'u-1');
  held.clear();
  setSecretBackend(backend);
});
afterEach(async () => {
  setSecretBackend(null);
  await stopSignedIn(server);
  document.body.innerHTML = '';
});

describe('closing a tab', () => {
  it("forgets the tab's model settings once the service closed it, and keeps them when it refused", async () => {
    server.route('GET', '/api/conversations/root/tabs', {
      body: { rootId: 'root', tabs: [{ id: 'root', isRoot: true }, { id: 't2' }, { id: 't3' }] },
    });
    server.route('DELETE', '/api/conversations/root/tabs/t2', { body: {} });
    server.route('DELETE', '/api/conversations/root/tabs/t3', { status: 403, body: { message: '닫을 수 없어요' } });
    for (const room of ['root', 't2', 't3']) await saveVaneConfig(room, { apiKey: `sk-${room}` });
    const tabs = await renderHook(() => useRoomTabs('root', true, () => {}), {});
    await until(() => expect(tabs.current.tabs).toHaveLength(3));

    await tabs.current.closeTab('t2');
    await until(() => expect(held.has('u-1/vane_config_t2')).toBe(false));
    expect(await secureStore.get('vane_config_t2')).toBeNull();

    await expect(tabs.current.closeTab('t3')).rejects.toBeTruthy();
    expect([...held.keys()].sort()).toEqual(['u-1/vane_config_root', 'u-1/vane_config_t3']);
    await tabs.unmount();
  });
});
