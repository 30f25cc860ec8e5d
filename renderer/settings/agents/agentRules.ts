import { asText, isRecord } from '../../core/lib';

// Pure rules of the agent tab: run status, tiers, providers and model names.

export interface CloudTier {
  id: string;
  name: string;
  size: string;
}

export const CLOUD_TIERS: readonly CloudTier[] = [
  { id: 'nano', name: '라이트', size: '0.25코어 · 512MB' },
  { id: 'basic', name: '베이직', size: '0.5코어 · 1GB' },
  { id: 'pro', name: '프로', size: '1코어 · 2GB' },
  { id: 'premium', name: '전용', size: '2코어 · 4GB' },
];

export const SELECTABLE_TIERS = ['nano', 'basic'] as const;

export function tierById(id: string | null | undefined): CloudTier | undefined {
  return CLOUD_TIERS.find((tier) => tier.id === id);
}

export interface AiProvider {
  id: 'claude' | 'gpt' | 'gemini';
  serviceId: 'anthropic' | 'openai' | 'google';
  label: string;
  vendor: string;
  howTo: string;
  keyPage: string;
  placeholder: string;
}

export const AI_PROVIDERS: readonly AiProvider[] = [
  {
    id: 'claude',
    serviceId: 'anthropic',
    label: 'Claude',
    vendor: 'Anthropic',
    howTo: 'Anthropic Console → API Keys에서 생성',
    keyPage: 'https://console.anthropic.com/settings/keys',
    placeholder: 'sk-ant-…',
  },
  {
    id: 'gpt',
    serviceId: 'openai',
    label: 'GPT',
    vendor: 'OpenAI',
    howTo: 'OpenAI Platform → API keys에서 생성',
    keyPage: 'https://platform.openai.com/api-keys',
    placeholder: 'sk-…',
  },
  {
    id: 'gemini',
    serviceId: 'google',
    label: 'Gemini',
    vendor: 'Google',
    howTo: 'Google AI Studio에서 무료 발급',
    keyPage: 'https://aistudio.google.com/app/apikey',
    placeholder: 'AIza…',
  },
];

export interface ModelChoice {
  id: string;
  name: string;
  description: string;
}

export type ServiceProviderId = AiProvider['serviceId'];

export const MANAGED_MODELS: Record<ServiceProviderId, ModelChoice[]> = {
  anthropic: [
    { id: 'claude-fable-5', name: 'Claude Fable 5', description: '최상위' },
    { id: 'claude-opus-4-8', name: 'Claude Opus 4.8', description: '최고 성능' },
    { id: 'claude-sonnet-5', name: 'Claude Sonnet 5', description: '균형 · 추천' },
    { id: 'claude-haiku-4-5-20251001', name: 'Claude Haiku 4.5', description: '빠르고 경제적' },
  ],
  openai: [
    { id: 'gpt-5.6-sol', name: 'GPT-5.6 Sol', description: '최고 추론' },
    { id: 'gpt-5.6-terra', name: 'GPT-5.6 Terra', description: '균형' },
    { id: 'gpt-5.6-luna', name: 'GPT-5.6 Luna', description: '경제적' },
  ],
  google: [
    { id: 'gemini-3-pro-preview', name: 'Gemini 3 Pro', description: '최신 프로' },
    { id: 'gemini-3.5-flash', name: 'Gemini 3.5 Flash', description: '빠른 응답' },
  ],
};

export const DEFAULT_MANAGED_MODEL = 'claude-sonnet-5';

/** The model as the agent list shows it: the built-in name, else the id, else "기본값". */
export function modelLabel(modelId: string | null | undefined): string {
  if (!modelId) return '기본값';
  for (const list of Object.values(MANAGED_MODELS)) {
    const found = list.find((m) => m.id === modelId);
    if (found) return found.name;
  }
  return modelId;
}

/** The model to preselect: the current one when the list has it, else the list's first. */
export function pickModel(list: readonly ModelChoice[], current: string): string {
  return list.some((m) => m.id === current) ? current : (list[0]?.id ?? current);
}

/** A provider's model list from the service; names fall back to the id. */
export function readModels(value: unknown): ModelChoice[] {
  const rows = Array.isArray(value) ? value : isRecord(value) && Array.isArray(value.data) ? value.data : [];
  return rows
    .filter(isRecord)
    .filter((row) => asText(row.id) !== '')
    .map((row) => ({
      id: asText(row.id),
      name: asText(row.name) || asText(row.id),
      description: asText(row.description) || asText(row.desc),
    }));
}

export type Engine = 'byok' | 'managed' | null;

const MANAGED_PLANS = ['MANAGED', 'POINT_CHARGING', 'POINT_SUBSCRIPTION'];

export function engineOf(plan: string | null | undefined): Engine {
  if (plan === 'BYOK') return 'byok';
  return plan && MANAGED_PLANS.includes(plan) ? 'managed' : null;
}

export interface RunStatusRecord {
  status?: string;
  vaneStatus?: string;
}

export interface RunStatusView {
  label: string;
  tone: 'cloud' | 'pc' | 'starting' | 'off';
  pulsing: boolean;
  runningInCloud: boolean;
}

/** What a run-status record means on screen. */
export function runStatusView(record: RunStatusRecord | undefined, tierId?: string | null): RunStatusView {
  const connected = record?.status === 'connected';
  const up = record?.vaneStatus === 'ACTIVE' || record?.vaneStatus === 'WORKING';
  if (connected && up) {
    const tier = tierById(tierId);
    return {
      label: `클라우드에서 실행 중${tier ? ` · ${tier.name}` : ''}`,
      tone: 'cloud',
      pulsing: true,
      runningInCloud: true,
    };
  }
  if (connected) return { label: '내 PC에서 실행 중', tone: 'pc', pulsing: true, runningInCloud: false };
  if (up) return { label: '클라우드 시작하는 중…', tone: 'starting', pulsing: true, runningInCloud: true };
  return { label: '꺼짐', tone: 'off', pulsing: false, runningInCloud: false };
}

export function readRunStatus(value: unknown): RunStatusRecord {
  if (!isRecord(value)) return {};
  return { status: asText(value.status), vaneStatus: asText(value.vaneStatus) };
}

/** The agent fields the settings read, with the personal defaults for the rights. */
export interface AgentView {
  id: string;
  name: string;
  teamId: string | null;
  teamName: string;
  canManage: boolean;
  canDelete: boolean;
  preferredModel: string;
  selectedContainerTier: string;
}

export function agentView(vane: Record<string, unknown>): AgentView {
  const teamId = typeof vane.teamId === 'string' && vane.teamId !== '' ? vane.teamId : null;
  const personal = teamId === null;
  return {
    id: asText(vane.id),
    name: asText(vane.name),
    teamId,
    teamName: asText(vane.teamName),
    canManage: typeof vane.canManage === 'boolean' ? vane.canManage : personal,
    canDelete: typeof vane.canDelete === 'boolean' ? vane.canDelete : personal,
    preferredModel: asText(vane.preferredModel),
    selectedContainerTier: asText(vane.selectedContainerTier),
  };
}

/** Personal agents first, then team agents, each group in the given order. */
export function orderAgents(agents: readonly AgentView[]): AgentView[] {
  return [...agents.filter((a) => a.teamId === null), ...agents.filter((a) => a.teamId !== null)];
}

/** Password form rule: what the save button and the mismatch line need. */
export function passwordCheck(current: string, next: string, confirm: string) {
  const mismatch = next !== '' && confirm !== '' && next !== confirm;
  return { mismatch, canSave: current !== '' && next.length >= 8 && next === confirm };
}

export interface KeyField {
  value: string;
  /** The key last filled in from the PC (with its safe form), while the field still holds it. */
  filled: { value: string; masked: string } | null;
}

/**
 * The key field after the chosen provider or the found keys changed: a field
 * the user typed into is kept; an empty or filled-in one takes this provider's
 * local key, or empties.
 */
export function refillKeyField(
  field: KeyField,
  localKeys: readonly { provider: string; value: string; masked: string }[],
  serviceId: string,
): KeyField {
  const untouched = field.value === '' || (field.filled !== null && field.value === field.filled.value);
  if (!untouched) return field;
  const found = localKeys.find((k) => k.provider === serviceId && k.value !== '');
  return found
    ? { value: found.value, filled: { value: found.value, masked: found.masked } }
    : { value: '', filled: null };
}
