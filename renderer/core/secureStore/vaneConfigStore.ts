import { secureStore } from './secureStore';

export interface VaneConfig {
  apiKey?: string;
  aiProvider?: string;
  model?: string;
}

export const VANE_CONFIG_READ_FAILED = '이 방의 AI 키를 읽지 못했어요. 잠시 뒤 다시 보내 주세요.';

export function vaneConfigName(conversationId: string): string {
  return `vane_config_${conversationId}`;
}

/** Keeps a room's model settings (with its AI key) in protected storage. */
export function saveVaneConfig(conversationId: string, config: VaneConfig): Promise<void> {
  return secureStore.put(vaneConfigName(conversationId), JSON.stringify(config));
}

/** The stored text of a room's model settings, or null; read by every send. */
export async function readStoredVaneConfig(name: string): Promise<string | null> {
  try {
    return await secureStore.get(name);
  } catch (error) {
    // The store's own words may quote what it holds; only the kind of failure is logged.
    console.warn('[secureStore] read failed:', error instanceof Error ? error.name : typeof error);
    throw new Error(VANE_CONFIG_READ_FAILED, { cause: error });
  }
}
