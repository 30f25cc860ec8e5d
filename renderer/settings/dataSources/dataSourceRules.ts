import { asText, isRecord } from '../../core/lib';

export interface Connection {
  name: string;
  domain: string;
  transport: 'http' | 'stdio';
  url: string;
  command: string;
  hasToken: boolean;
  authKind: string;
}

export interface Preset {
  id: string;
  name: string;
  domain: string;
  description: string;
  defaultOn: boolean;
  connected: boolean;
  keyRequired: boolean;
  keyFree: boolean;
  keyIssueUrl: string;
  keyIssueHint: string;
  keyLabel: string;
  notice: string;
  examples: string[];
}

const listUnder = (value: unknown) => (isRecord(value) && Array.isArray(value.data) ? value.data : []);

export function readConnections(value: unknown): Connection[] {
  return listUnder(value)
    .filter(isRecord)
    .filter((c) => asText(c.name) !== '')
    .map((c) => ({
      name: asText(c.name),
      domain: asText(c.domain),
      transport: c.transport === 'stdio' ? 'stdio' : 'http',
      url: asText(c.url),
      command: asText(c.command),
      hasToken: c.hasToken === true,
      authKind: asText(c.authKind),
    }));
}

export function readPresets(value: unknown): Preset[] {
  return listUnder(value)
    .filter(isRecord)
    .filter((p) => asText(p.id) !== '')
    .map((p) => ({
      id: asText(p.id),
      name: asText(p.name),
      domain: asText(p.domain),
      description: asText(p.description),
      defaultOn: p.defaultOn === true,
      connected: p.connected === true,
      keyRequired: p.keyRequired === true,
      keyFree: p.keyFree === true,
      keyIssueUrl: asText(p.keyIssueUrl),
      keyIssueHint: asText(p.keyIssueHint),
      keyLabel: asText(p.keyLabel),
      notice: asText(p.notice),
      examples: Array.isArray(p.examples) ? p.examples.map((e) => asText(e)).filter((e) => e !== '') : [],
    }));
}

export function presetBadge(p: Pick<Preset, 'defaultOn' | 'connected' | 'keyRequired' | 'keyFree'>): string {
  if (p.defaultOn) return '기본 제공';
  if (p.connected) return ' 연결됨';
  if (p.keyRequired) return p.keyFree ? '무료 키 필요 · 1분' : '키 필요';
  return '바로 연결';
}

/** Presets by domain, groups in the order their first preset comes. */
export function groupByDomain(presets: readonly Preset[]): { domain: string; presets: Preset[] }[] {
  const groups: { domain: string; presets: Preset[] }[] = [];
  for (const p of presets) {
    const group = groups.find((g) => g.domain === p.domain);
    if (group) group.presets.push(p);
    else groups.push({ domain: p.domain, presets: [p] });
  }
  return groups;
}

/** A pasted key keeps no white space anywhere. */
export function stripWhitespace(text: string): string {
  return text.replace(/\s+/g, '');
}

export function isHttpUrl(text: string): boolean {
  return /^https?:\/\//i.test(text.trim());
}

/** Longer login addresses are refused: no login page needs more, and the system browser takes less. */
export const MAX_LOGIN_ADDRESS_LENGTH = 16_384;

// Control characters and white space inside the address: the URL parser
// would silently drop some of them and open another address than was given.
function hasUnsafeCharacter(text: string): boolean {
  for (const char of text) {
    const code = char.codePointAt(0)!;
    if (code <= 0x1f || (code >= 0x7f && code <= 0x9f) || /\s/u.test(char)) return true;
  }
  return false;
}

/**
 * The login address a service answer names, in the form every opener takes
 * (scheme in lower case, quotes escaped), or null when it is not one web
 * address that can be opened as it was given.
 */
export function loginAddress(raw: string): string | null {
  const text = raw.trim();
  if (text.length === 0 || text.length > MAX_LOGIN_ADDRESS_LENGTH || hasUnsafeCharacter(text)) return null;
  if (!isHttpUrl(text)) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.hostname === '') return null;
  return url.href;
}

export interface DirectDraft {
  transport: 'http' | 'stdio';
  name: string;
  domain: string;
  url: string;
  oauth: boolean;
  clientId: string;
  command: string;
  args: string;
  token: string;
  tokenEnvKey: string;
}

/** The first reason the form cannot be sent, or null. */
export function directProblem(draft: DirectDraft): string | null {
  if (!draft.name.trim()) return '이름을 입력해주세요.';
  if (draft.transport === 'http' && !isHttpUrl(draft.url)) return '유효한 URL을 입력해주세요.';
  if (draft.transport === 'stdio' && !draft.command.trim()) return '실행 명령(command)을 입력해주세요.';
  return null;
}

export function directBody(draft: DirectDraft): Record<string, unknown> {
  const body: Record<string, unknown> = { name: draft.name.trim(), transport: draft.transport };
  if (draft.domain.trim()) body.domain = draft.domain.trim();
  if (draft.transport === 'http') {
    body.url = draft.url.trim();
    if (draft.token) body.authType = 'bearer';
  } else {
    body.command = draft.command.trim();
    const args = draft.args.trim() ? draft.args.trim().split(/\s+/) : [];
    if (args.length > 0) body.args = args;
    if (draft.tokenEnvKey.trim()) body.tokenEnvKey = draft.tokenEnvKey.trim();
  }
  if (draft.token) body.token = draft.token;
  return body;
}

export function oauthStartBody(draft: DirectDraft): Record<string, unknown> {
  const body: Record<string, unknown> = { name: draft.name.trim(), url: draft.url.trim() };
  if (draft.domain.trim()) body.domain = draft.domain.trim();
  if (draft.clientId.trim()) body.clientId = draft.clientId.trim();
  return body;
}

/** What a connection of this name looked like when the login began. */
export interface OAuthSnapshot {
  name: string;
  hadToken: boolean;
  wasOAuth: boolean;
}

export function oauthSnapshot(connections: readonly Connection[], name: string): OAuthSnapshot {
  const found = connections.find((c) => c.name.trim() === name.trim());
  return { name: name.trim(), hadToken: found?.hasToken === true, wasOAuth: found?.authKind === 'oauth' };
}

/**
 * The login succeeded only when a token appeared after it began: an existing
 * tokened connection of the same name does not count, unless its token now
 * comes from an OAuth login and did not before.
 */
export function oauthSucceeded(snapshot: OAuthSnapshot, connections: readonly Connection[]): boolean {
  const found = connections.find((c) => c.name.trim() === snapshot.name);
  if (!found?.hasToken) return false;
  if (!snapshot.hadToken) return true;
  return found.authKind === 'oauth' && !snapshot.wasOAuth;
}
