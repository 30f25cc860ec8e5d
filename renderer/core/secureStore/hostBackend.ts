import type { SecretBackend } from './backend';
import { hostInvoke, SECRET_COMMANDS } from './deps';

/** The operating system's credential store, through the desktop host. */
export const hostSecretBackend: SecretBackend = {
  async get(user, name) {
    const value = await hostInvoke<unknown>(SECRET_COMMANDS.get, { user, name });
    return typeof value === 'string' ? value : null;
  },
  async put(user, name, value) {
    await hostInvoke(SECRET_COMMANDS.put, { user, name, value });
  },
  async remove(user, name) {
    await hostInvoke(SECRET_COMMANDS.remove, { user, name });
  },
};
