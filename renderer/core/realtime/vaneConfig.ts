// The per-room model settings ("vane_config_{room}") hold an AI key and live in
// protected storage, never in local storage.
import { readStoredVaneConfig } from '../secureStore';

export interface VaneConfig {
  apiKey?: string;
  aiProvider?: string;
  model?: string;
}

export type VaneConfigReader = (key: string) => Promise<string | null>;

let reader: VaneConfigReader = readStoredVaneConfig;

export function vaneConfigKey(conversationId: string): string {
  return `vane_config_${conversationId}`;
}

/** Tests read from their own store. */
export function setVaneConfigReader(next: VaneConfigReader): void {
  reader = next;
}

/** The room's settings, decoded; invalid stored JSON raises its parse error. */
export async function readVaneConfig(conversationId: string): Promise<VaneConfig | null> {
  const raw = await reader(vaneConfigKey(conversationId));
  return raw === null || raw === undefined ? null : (JSON.parse(raw) as VaneConfig);
}
