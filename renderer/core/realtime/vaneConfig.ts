// The per-room model settings ("vane_config_{room}") hold an AI key and live in
// protected storage, never in local storage. Until a protected store is plugged
// in, no room has any.

export interface VaneConfig {
  apiKey?: string;
  aiProvider?: string;
  model?: string;
}

export type VaneConfigReader = (key: string) => Promise<string | null>;

let reader: VaneConfigReader = async () => null;

export function vaneConfigKey(conversationId: string): string {
  return `vane_config_${conversationId}`;
}

/** Installed by the protected storage once it exists. */
export function setVaneConfigReader(next: VaneConfigReader): void {
  reader = next;
}

/** The room's settings, decoded; invalid stored JSON raises its parse error. */
export async function readVaneConfig(conversationId: string): Promise<VaneConfig | null> {
  const raw = await reader(vaneConfigKey(conversationId));
  return raw === null || raw === undefined ? null : (JSON.parse(raw) as VaneConfig);
}
