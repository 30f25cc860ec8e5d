import { asFiniteNumber, asText, isRecord } from '../../core/lib';

export const VAULT_CATEGORIES = [
  { value: 'FINANCE', label: '금융·세무 (은행, 홈택스 등)' },
  { value: 'SHOPPING', label: '쇼핑 (쿠팡, 네이버 등)' },
  { value: 'EMAIL', label: '이메일' },
  { value: 'SOCIAL_MEDIA', label: 'SNS' },
  { value: 'PRODUCTIVITY', label: '업무 (노션, 슬랙 등)' },
  { value: 'CLOUD_STORAGE', label: '클라우드 저장소' },
  { value: 'DEVELOPMENT', label: '개발 (GitHub 등)' },
  { value: 'AI_SERVICE', label: 'AI 서비스' },
  { value: 'OTHER', label: '기타' },
] as const;

export function categoryLabel(value: string): string {
  return VAULT_CATEGORIES.find((c) => c.value === value)?.label ?? '기타';
}

export const SECRET_MASK = '••••••••';

export interface VaultEntry {
  id: string;
  serviceName: string;
  label: string;
  category: string;
  shared: boolean;
  teamId: string;
  teamName: string;
  usageCount: number;
}

/** A listed entry; whatever else the answer carries (a secret by mistake) is never kept. */
export function readEntry(value: unknown): VaultEntry | null {
  if (!isRecord(value) || asText(value.id) === '') return null;
  return {
    id: asText(value.id),
    serviceName: asText(value.serviceName),
    label: asText(value.label),
    category: asText(value.category),
    shared: value.scope === 'team',
    teamId: asText(value.teamId),
    teamName: asText(value.teamName),
    usageCount: Math.max(0, Math.trunc(asFiniteNumber(value.usageCount) ?? 0)),
  };
}

/** "all", "personal" or "team:{id}". */
export type VaultFilter = string;

export interface VaultChip {
  filter: VaultFilter;
  label: string;
  team: boolean;
}

/** The chips, shown only when the entries belong to at least two groups. */
export function vaultChips(entries: readonly VaultEntry[]): VaultChip[] {
  const groups: VaultChip[] = [];
  if (entries.some((e) => !e.shared)) groups.push({ filter: 'personal', label: '개인', team: false });
  for (const e of entries) {
    if (!e.shared || groups.some((g) => g.filter === `team:${e.teamId}`)) continue;
    groups.push({ filter: `team:${e.teamId}`, label: e.teamName || '팀', team: true });
  }
  return groups.length >= 2 ? [{ filter: 'all', label: '전체', team: false }, ...groups] : [];
}

/** The active filter, back to "all" once its group (or every chip) is gone. */
export function effectiveFilter(filter: VaultFilter, chips: readonly VaultChip[]): VaultFilter {
  return chips.some((c) => c.filter === filter) ? filter : 'all';
}

export function filterEntries(entries: readonly VaultEntry[], filter: VaultFilter): readonly VaultEntry[] {
  if (filter === 'all') return entries;
  if (filter === 'personal') return entries.filter((e) => !e.shared);
  return entries.filter((e) => e.shared && `team:${e.teamId}` === filter);
}

export interface ExtraItem {
  name: string;
  value: string;
}

export interface VaultDraft {
  serviceName: string;
  category: string;
  username: string;
  password: string;
  extras: ExtraItem[];
  label: string;
  vaneId: string;
}

export interface NewVaultEntry {
  category: string;
  serviceName: string;
  secrets: Record<string, string>;
  label?: string;
  vaneId?: string;
}

/** The entry to send, or the Korean reason it cannot be sent. */
export function buildEntry(draft: VaultDraft): { entry: NewVaultEntry } | { error: string } {
  const serviceName = draft.serviceName.trim();
  if (!serviceName) return { error: '서비스 이름을 입력해주세요.' };
  if (!draft.username.trim() && !draft.password.trim() && draft.extras.length === 0)
    return { error: '아이디 또는 비밀번호를 입력해주세요.' };
  const secrets: Record<string, string> = {};
  if (draft.username.trim()) secrets.username = draft.username;
  if (draft.password !== '') secrets.password = draft.password;
  for (const item of draft.extras) {
    const name = item.name.trim();
    if (name) secrets[name] = item.value;
  }
  if (Object.keys(secrets).length === 0) return { error: '저장할 정보를 하나 이상 입력해주세요.' };
  const entry: NewVaultEntry = { category: draft.category, serviceName, secrets };
  const label = draft.label.trim();
  if (label) entry.label = label;
  if (draft.vaneId) entry.vaneId = draft.vaneId;
  return { entry };
}

export const DELETE_WORD = '삭제';

export function deletionConfirmed(typed: string): boolean {
  return typed.trim() === DELETE_WORD;
}
