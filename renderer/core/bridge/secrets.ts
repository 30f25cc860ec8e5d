import { HOST_COMMANDS, HOST_FAILURES, type HostCommand } from './contract';
import { hostBridge } from './hostBridge';

/** Secrets of one user in the operating system's credential store (desktop app only). */
export interface SecretBridge {
  get(user: string, name: string): Promise<string | null>;
  put(user: string, name: string, value: string): Promise<void>;
  remove(user: string, name: string): Promise<void>;
  /** Every entry of the user, whatever its name. */
  clearUser(user: string): Promise<void>;
}

/** The keyring did not answer in time (a prompt left open, a locked or hung keyring). */
export class SecretStoreTimeout extends Error {
  override name = 'SecretStoreTimeout';
}

function host() {
  const bridge = hostBridge();
  if (!bridge) throw new Error('not in the desktop app');
  return bridge;
}

async function call<T>(command: HostCommand, args: Record<string, string>) {
  try {
    return await host().invoke<T>(command, args);
  } catch (failure) {
    if (failure === HOST_FAILURES.secretStoreTimedOut) throw new SecretStoreTimeout('keyring timed out');
    throw failure;
  }
}

export const secretBridge: SecretBridge = {
  async get(user, name) {
    const value = await call<unknown>(HOST_COMMANDS.secretGet, { user, name });
    return typeof value === 'string' ? value : null;
  },
  async put(user, name, value) {
    await call(HOST_COMMANDS.secretPut, { user, name, value });
  },
  async remove(user, name) {
    await call(HOST_COMMANDS.secretDelete, { user, name });
  },
  async clearUser(user) {
    await call(HOST_COMMANDS.secretClearUser, { user });
  },
};
