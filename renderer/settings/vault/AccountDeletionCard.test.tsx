import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { saveVaneConfig, setSecretBackend, type SecretBackend } from '../../core/secureStore';
import { renderHook, until } from '../../core/testing/renderHook';
import { startSignedIn, stopSignedIn } from '../../core/testing/testServer';
import { AccountDeletionCard, eraseDeletedAccountSecrets } from './AccountDeletionCard';

function memoryBackend(failing: boolean) {
  const held = new Map<string, string>();
  const backend: SecretBackend = {
    get: async (user, name) => held.get(`${user}/${name}`) ?? null,
    put: async (user, name, value) => void held.set(`${user}/${name}`, value),
    remove: async (user, name) => void held.delete(`${user}/${name}`),
    clearUser: async (user) => {
      if (failing) throw new Error('locked');
      for (const key of [...held.keys()]) if (key.startsWith(`${user}/`)) held.delete(key);
    },
  };
  return { backend, held };
}

beforeEach(() => localStorage.setItem('userId', 'u-1'));
afterEach(() => {
  setSecretBackend(null);
  localStorage.clear();
});

describe('account deletion erases the secrets kept on this PC', () => {
  it.each([
    [false, true, 0],
    [true, false, 3],
  ])('store failing %s: erased %s, %i left for the next start', async (failing, erased, left) => {
    const { backend, held } = memoryBackend(failing);
    setSecretBackend(backend);
    for (const room of ['r1', 'r2', 'r3']) await saveVaneConfig(room, { apiKey: `sk-${room}`, model: 'm' });
    expect(await eraseDeletedAccountSecrets()).toBe(erased);
    expect(held.size).toBe(left);
    expect(localStorage.getItem('secret-erase-pending') !== null).toBe(failing);
  });
});

describe('the deletion dialog', () => {
  it('says in Korean when the keys could not be erased, and signs out only once that was read', async () => {
    const server = await startSignedIn();
    server.route('DELETE', '/api/user/me', { status: 204 });
    const { backend } = memoryBackend(true);
    setSecretBackend(backend);
    await saveVaneConfig('r1', { apiKey: 'sk-r1' });
    localStorage.setItem('recent-rooms:u-1', '["r1"]');
    localStorage.setItem('drafts:u-1', '{}');
    localStorage.setItem('notifications-off:u-1', '1');
    localStorage.setItem('recent-rooms:u-2', '["r9"]');
    const view = await renderHook(
      () => null,
      {},
      () => <AccountDeletionCard />,
    );
    const button = (label: string) =>
      [...document.querySelectorAll('button')].filter((b) => b.textContent?.trim() === label).at(-1)!;
    button('계정 삭제').click();
    await until(() => expect(document.querySelector('[role="dialog"] input')).not.toBeNull());
    const field = document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(field, '삭제');
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await until(() => expect(button('계정 삭제').disabled).toBe(false));
    button('계정 삭제').click();

    await until(() => expect(document.body.textContent).toContain('다음에 앱을 시작할 때 다시 지울게요'));
    expect(localStorage.getItem('authToken')).toBe('token-a');
    expect(localStorage.getItem('secret-erase-pending')).toBe('["u-1"]');
    button('확인').click();
    await until(() => expect(localStorage.getItem('authToken')).toBeNull());
    expect(localStorage.getItem('secret-erase-pending')).toBe('["u-1"]');
    for (const key of ['recent-rooms:u-1', 'drafts:u-1', 'notifications-off:u-1']) {
      expect(localStorage.getItem(key), key).toBeNull();
    }
    expect(localStorage.getItem('recent-rooms:u-2'), 'another user keeps theirs').toBe('["r9"]');
    await view.unmount();
    await stopSignedIn(server);
  });
});
