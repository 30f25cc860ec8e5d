import { HOST_COMMANDS } from './contract';
import { hostBridge } from './hostBridge';

/** Secrets of one user in the operating system's credential store (desktop app only). */
export interface SecretBridge {
  get(user: string, name: string): Promise<string | null>;
  put(user: string, name: string, value: string): Promise<void>;
  remove(user: string, name: string): Promise<void>;
}

function host() {
  const bridge = hostBridge();
  if (!bridge) throw new Error('not in the desktop app');
  return bridge;
}

export const secretBridge: SecretBridge = {
  async get(user, name) {
    const value = await host().invoke<unknown>(HOST_COMMANDS.secretGet, { user, name });
    return typeof value === 'string' ? value : null;
  },
  async put(user, name, value) {
    await host().invoke(HOST_COMMANDS.secretPut, { user, name, value });
  },
  async remove(user, name) {
    await host().invoke(HOST_COMMANDS.secretDelete, { user, name });
  },
};
