import { isRecord } from '../lib';
import { HOST_COMMANDS, type HostCommand } from './contract';
import { hostBridge } from './hostBridge';

// What the PC already has for running an agent on the user's own AI accounts.
// Both commands only look; outside the desktop app nothing is found.

export interface LocalAiTool {
  tool: string;
  installed: boolean;
  configured: boolean;
}

export interface LocalApiKey {
  provider: string;
  masked: string;
  value: string;
}

async function listFromHost(command: HostCommand): Promise<Record<string, unknown>[]> {
  const host = hostBridge();
  if (!host) return [];
  try {
    const answer = await host.invoke<unknown>(command);
    return Array.isArray(answer) ? answer.filter(isRecord) : [];
  } catch {
    return [];
  }
}

export const localAiBridge = {
  async detectLocalAiTools(): Promise<LocalAiTool[]> {
    const rows = await listFromHost(HOST_COMMANDS.detectLocalAiSubscriptions);
    return rows
      .filter((row) => typeof row.tool === 'string')
      .map((row) => ({
        tool: String(row.tool),
        installed: row.installed === true,
        configured: row.configured === true,
      }));
  },

  async detectLocalApiKeys(): Promise<LocalApiKey[]> {
    const rows = await listFromHost(HOST_COMMANDS.detectLocalApiKeys);
    return rows
      .filter((row) => typeof row.provider === 'string' && typeof row.value === 'string')
      .map((row) => ({
        provider: String(row.provider),
        masked: typeof row.masked === 'string' ? row.masked : '',
        value: String(row.value).trim(),
      }));
  },
};
