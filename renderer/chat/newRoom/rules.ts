import { asText, isRecord } from '../../core/lib';

// ---- people rooms ----

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function isEmail(text: string): boolean {
  return EMAIL.test(text);
}

export type EmailCheck = { ok: true; email: string } | { ok: false; message: string };

export function checkEmail(input: string, listed: readonly string[]): EmailCheck {
  const email = input.trim();
  if (!isEmail(email)) return { ok: false, message: '유효한 이메일 주소를 입력해주세요' };
  if (listed.some((e) => e.toLowerCase() === email.toLowerCase()))
    return { ok: false, message: '이미 추가된 이메일입니다' };
  return { ok: true, email };
}

export const MIN_QUERY = 2;
export const SEARCH_DELAY_MS = 300;

export interface FoundUser {
  id: string;
  name: string;
  email: string;
  avatar: string;
}

export function toUsers(answer: unknown): FoundUser[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(isRecord).flatMap((u) => {
    const id = asText(u.id);
    return id ? [{ id, name: asText(u.name), email: asText(u.email), avatar: asText(u.avatar) }] : [];
  });
}

export function mainButtonLabel(mode: 'search' | 'email', selected: number, emails: number): string {
  if (mode === 'email' && emails > 0) return `${emails}명 초대`;
  return selected + emails === 1 ? '채팅 시작' : '그룹 만들기';
}

export type RoomPlan = { ok: true; title: string | undefined } | { ok: false; message: string };

/** The room to create: a single chosen user's name, none for a lone address, else the group name. */
export function planPeopleRoom(
  selected: readonly { name: string }[],
  emails: readonly string[],
  groupName: string,
): RoomPlan {
  const count = selected.length + emails.length;
  if (count === 0) return { ok: false, message: '최소 1명 이상을 선택하거나 초대해주세요' };
  if (count >= 2 && groupName.trim() === '') return { ok: false, message: '그룹 이름을 입력해주세요' };
  if (count === 1) return { ok: true, title: selected.length === 1 ? selected[0].name || undefined : undefined };
  return { ok: true, title: groupName.trim() };
}

// ---- agent rooms ----

export interface AgentSummary {
  id: string;
  name: string;
  teamId: string | null;
  teamName: string | null;
}

export function toAgents(answer: unknown): AgentSummary[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(isRecord).flatMap((a) => {
    const id = asText(a.id);
    return id
      ? [{ id, name: asText(a.name, '바네'), teamId: asText(a.teamId) || null, teamName: asText(a.teamName) || null }]
      : [];
  });
}

export function initialAgent(agents: readonly AgentSummary[]): AgentSummary | null {
  return agents.find((a) => !a.teamId) ?? agents[0] ?? null;
}

export interface PickerProfile {
  id: string;
  name: string;
  runtime: string;
  isDefault: boolean;
  containerTier: string;
}

export function toPickerProfiles(answer: unknown): PickerProfile[] {
  if (!Array.isArray(answer)) return [];
  return answer.filter(isRecord).flatMap((p) => {
    const id = asText(p.id);
    return id
      ? [
          {
            id,
            name: asText(p.name, id),
            runtime: asText(p.runtime),
            isDefault: p.isDefault === true,
            containerTier: asText(p.containerTier),
          },
        ]
      : [];
  });
}

const TIER_LABEL: Record<string, string> = { nano: '라이트', basic: '베이직', pro: '프로', premium: '전용' };

export function pickerSubline(profile: PickerProfile): string {
  if (profile.runtime === 'local') return '내 PC · 무료';
  const tier = profile.containerTier ? (TIER_LABEL[profile.containerTier] ?? profile.containerTier) : '';
  return tier ? `클라우드 · ${tier}` : '클라우드';
}

export function preselectedProfile(profiles: readonly PickerProfile[]): string | null {
  return (profiles.find((p) => p.isDefault) ?? profiles[0])?.id ?? null;
}

// ---- the first-agent wizard ----

export type WizardStep =
  'welcome' | 'runtime' | 'local-brain' | 'container-tier' | 'ai-account' | 'byok-setup' | 'payment';

/** The numbered circles of the path chosen so far. */
export function stepPath(runtime: 'container' | 'local', aiAccount: 'orvane' | 'byok'): WizardStep[] {
  return runtime === 'local'
    ? ['runtime', 'local-brain']
    : ['runtime', 'container-tier', 'ai-account', aiAccount === 'byok' ? 'byok-setup' : 'payment'];
}

export const CUSTOM_MIN = 0.5;
export const CUSTOM_MAX_CPU = 64;
export const CUSTOM_MAX_RAM = 128;

/** A custom size: a plain decimal number from 0.5 up to the largest tier's size. */
export function customSize(text: string, max: number): number | null {
  const trimmed = text.trim();
  if (!/^\d+(\.\d+)?$/.test(trimmed)) return null;
  const n = Number(trimmed);
  return Number.isFinite(n) && n >= CUSTOM_MIN && n <= max ? n : null;
}

export const PROVIDER_OF_DETECTED: Record<string, 'claude' | 'gpt' | 'gemini'> = {
  anthropic: 'claude',
  openai: 'gpt',
  google: 'gemini',
};

export interface FoundKey {
  provider: string;
  value: string;
  masked: string;
}

export function keyForProvider(keys: readonly FoundKey[], provider: string): FoundKey | null {
  return keys.find((k) => PROVIDER_OF_DETECTED[k.provider.toLowerCase()] === provider && k.value !== '') ?? null;
}

/**
 * The key field after a provider change or a finished detection: an empty field, or one that still
 * holds the automatic value, takes the found key (or is cleared); a typed key stays.
 */
export function autoFill(
  field: string,
  autoValue: string | null,
  found: FoundKey | null,
): { field: string; autoValue: string | null; masked: string | null } {
  const untouched = field === '' || (autoValue !== null && field === autoValue);
  if (!untouched) return { field, autoValue: null, masked: null };
  if (found) return { field: found.value, autoValue: found.value, masked: found.masked };
  return { field: autoValue !== null ? '' : field, autoValue: null, masked: null };
}
