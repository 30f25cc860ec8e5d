import { asFiniteNumber, asText, isRecord } from '../../core/lib';

// Pure rules of the team and capabilities tabs.

/** Addresses of the invitation field: split at runs of spaces, line breaks, commas and semicolons. */
export function splitEmails(text: string): string[] {
  return text.split(/[\s,;]+/).filter((piece) => piece !== '');
}

/** A typed seat count as a whole number, or null when it is not a number or below 1. */
export function parseSeatCount(text: string): number | null {
  const trimmed = text.trim();
  if (trimmed === '') return null;
  const value = Number(trimmed);
  if (!Number.isFinite(value)) return null;
  const whole = Math.trunc(value);
  return whole >= 1 ? whole : null;
}

export function runtimeSummary(profile: { runtime: string; aiProvider: string; model: string }): string {
  let text = profile.runtime === 'local' ? '소유자 PC에서 실행' : '클라우드에서 실행';
  if (profile.aiProvider) text += ` · ${profile.aiProvider.toUpperCase()}`;
  if (profile.model) text += ` · ${profile.model}`;
  return text;
}

export type CapabilitySource = 'native' | 'mcp' | 'community' | 'learned';

export const SOURCE_LABELS: Record<CapabilitySource, string> = {
  native: '기본 내장',
  mcp: '연결 데이터',
  community: '실무 노하우',
  learned: '나만의 학습',
};

export const SOURCES = Object.keys(SOURCE_LABELS) as CapabilitySource[];

export interface Capability {
  /** Position in the list as served: the key of every card. */
  key: number;
  id?: string;
  kind?: string;
  name: string;
  desc: string;
  category: string;
  source: string;
  connected: boolean;
  scope?: string;
  teamId: string | null;
  usageCount?: number;
  successRate?: number;
  /** name + desc + category lower-cased, read once so typing stays fast. */
  haystack: string;
}

export interface CapabilityList {
  total: number;
  categories: { name: string; count: number }[];
  items: Capability[];
}

export function readCapabilities(value: unknown): CapabilityList {
  const body = isRecord(value) ? value : {};
  const rows = Array.isArray(body.items) ? body.items : [];
  const items = rows.filter(isRecord).map((row, key): Capability => {
    const meta = isRecord(row.meta) ? row.meta : {};
    const name = asText(row.name);
    const desc = asText(row.desc);
    const category = asText(row.category);
    const item: Capability = {
      key,
      name,
      desc,
      category,
      source: asText(row.source),
      connected: row.connected === true,
      teamId: typeof row.teamId === 'string' && row.teamId !== '' ? row.teamId : null,
      haystack: (name + desc + category).toLowerCase(),
    };
    if (asText(row.id)) item.id = asText(row.id);
    if (asText(row.kind)) item.kind = asText(row.kind);
    if (asText(row.scope)) item.scope = asText(row.scope);
    const usage = asFiniteNumber(meta.usageCount);
    if (usage !== undefined) item.usageCount = usage;
    const rate = asFiniteNumber(meta.successRate);
    if (rate !== undefined) item.successRate = rate;
    return item;
  });
  return {
    total: asFiniteNumber(body.total) ?? items.length,
    categories: (Array.isArray(body.categories) ? body.categories : [])
      .filter(isRecord)
      .map((c) => ({ name: asText(c.name), count: asFiniteNumber(c.count) ?? 0 })),
    items,
  };
}

export interface CapabilityFilter {
  search: string;
  /** null = "전체". */
  category: string | null;
  sources: ReadonlySet<string>;
}

/** The items that match; the search text is trimmed and lower-cased once. */
export function filterCapabilities(items: readonly Capability[], filter: CapabilityFilter): Capability[] {
  const needle = filter.search.trim().toLowerCase();
  return items.filter(
    (item) =>
      (filter.category === null || item.category === filter.category) &&
      (!SOURCES.includes(item.source as CapabilitySource) || filter.sources.has(item.source)) &&
      (needle === '' || item.haystack.includes(needle)),
  );
}

export const PAGE_SIZE = 12;

export function pageCount(matches: number, size = PAGE_SIZE): number {
  return Math.max(1, Math.ceil(matches / size));
}

/** The page actually shown: one beyond the last (after the matches shrank) counts as the last. */
export function clampPage(page: number, matches: number, size = PAGE_SIZE): number {
  return Math.min(Math.max(1, page), pageCount(matches, size));
}

/** Page numbers to show: 1, the last, and those within 1 of the current; "…" for each gap. */
export function pagerItems(current: number, last: number): (number | '…')[] {
  const out: (number | '…')[] = [];
  for (let page = 1; page <= last; page += 1) {
    if (page === 1 || page === last || Math.abs(page - current) <= 1) out.push(page);
    else if (out[out.length - 1] !== '…') out.push('…');
  }
  return out;
}

export function scopeLabel(item: Pick<Capability, 'scope' | 'teamId'>, teams: readonly { id: string; name: string }[]) {
  if (item.scope === 'global') return '전역';
  if (item.scope === 'team') {
    const team = teams.find((t) => t.id === item.teamId);
    return team ? `팀 ${team.name}` : '팀 공유';
  }
  return '개인';
}

export function canChangeScope(item: Capability): boolean {
  return item.scope !== undefined && item.scope !== 'global' && item.id !== undefined && item.kind !== undefined;
}

/** Success text of a used item: "{n}회", with " · {p}%" when a rate is known. */
export function usageText(item: Pick<Capability, 'usageCount' | 'successRate'>): string {
  if (!item.usageCount) return '';
  const rate = item.successRate === undefined ? '' : ` · ${Math.round(item.successRate * 100)}%`;
  return `${item.usageCount}회${rate}`;
}

/** The list with one item's scope replaced (only that item is copied). */
export function withScope(items: readonly Capability[], key: number, scope: string, teamId: string | null) {
  return items.map((item) => (item.key === key ? { ...item, scope, teamId } : item));
}

/**
 * Undoes one failed change: the item returns to its previous scope, but only
 * while it still shows the value this change set (a later change wins).
 */
export function revertScope(
  items: readonly Capability[],
  key: number,
  applied: { scope: string; teamId: string | null },
  previous: { scope?: string; teamId: string | null },
) {
  return items.map((item) =>
    item.key === key && item.scope === applied.scope && item.teamId === applied.teamId
      ? { ...item, scope: previous.scope, teamId: previous.teamId }
      : item,
  );
}
