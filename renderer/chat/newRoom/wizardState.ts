import {
  autoFill,
  customSize,
  CUSTOM_MAX_CPU,
  CUSTOM_MAX_RAM,
  keyForProvider,
  type FoundKey,
  type WizardStep,
} from './rules';
import { PROVIDERS, RECOMMENDED_TIER, type ProviderKey } from './wizardData';

// The first-agent wizard as one pure state machine: the steps, what each needs
// before it can go on, the configuration it completes with, and the creation
// progress a retry continues from.

export interface AgentConfig {
  runtime: 'container' | 'local';
  containerTier?: string;
  customCPU?: number;
  customRAM?: number;
  aiAccount: 'orvane' | 'byok';
  aiProvider?: ProviderKey;
  model?: string;
  apiKey?: string;
}

export type Detection = { status: 'detecting' } | { status: 'done'; keys: FoundKey[] };

/** What the last attempt already created; a retry continues from there. */
export interface CreationProgress {
  agentId?: string;
  roomId?: string;
}

export interface WizardState {
  step: WizardStep;
  runtime: 'container' | 'local';
  tier: string | null;
  customOpen: boolean;
  cpu: string;
  ram: string;
  aiAccount: 'orvane' | 'byok';
  provider: ProviderKey | null;
  model: string | null;
  apiKey: string;
  auto: { value: string | null; masked: string | null };
  detection: Detection;
  creating: boolean;
  error: string | null;
  progress: CreationProgress;
}

export type WizardAction =
  | { type: 'next' }
  | { type: 'back' }
  | { type: 'chooseRuntime'; runtime: 'container' | 'local' }
  | { type: 'chooseTier'; tier: string }
  | { type: 'openCustom' }
  | { type: 'closeCustom' }
  | { type: 'setCpu'; text: string }
  | { type: 'setRam'; text: string }
  | { type: 'chooseAccount'; aiAccount: 'orvane' | 'byok' }
  | { type: 'chooseProvider'; provider: ProviderKey }
  | { type: 'chooseModel'; model: string }
  | { type: 'typeKey'; text: string }
  | { type: 'detectStarted' }
  | { type: 'detected'; keys: FoundKey[] }
  | { type: 'createStarted' }
  | { type: 'agentCreated'; agentId: string }
  | { type: 'roomCreated'; roomId: string }
  | { type: 'keyNotKept'; message: string }
  | { type: 'createFailed'; message: string }
  | { type: 'created' };

const NO_AUTO = { value: null, masked: null };

export function initialWizardState(desktop: boolean): WizardState {
  return {
    step: 'welcome',
    runtime: 'container',
    tier: RECOMMENDED_TIER,
    customOpen: false,
    cpu: '',
    ram: '',
    aiAccount: 'orvane',
    provider: null,
    model: null,
    apiKey: '',
    auto: NO_AUTO,
    detection: desktop ? { status: 'detecting' } : { status: 'done', keys: [] },
    creating: false,
    error: null,
    progress: {},
  };
}

const BACK: Partial<Record<WizardStep, WizardStep>> = {
  runtime: 'welcome',
  'local-brain': 'runtime',
  'container-tier': 'runtime',
  'ai-account': 'container-tier',
  'byok-setup': 'ai-account',
  payment: 'ai-account',
};

export function customSizes(state: WizardState): { cpu: number | null; ram: number | null } {
  return { cpu: customSize(state.cpu, CUSTOM_MAX_CPU), ram: customSize(state.ram, CUSTOM_MAX_RAM) };
}

function tierReady(state: WizardState): boolean {
  const custom = customSizes(state);
  return state.customOpen ? custom.cpu !== null && custom.ram !== null : state.tier !== null;
}

/** The key found on this PC for the chosen provider, once detection finished. */
export function foundKey(state: WizardState): FoundKey | null {
  return state.detection.status === 'done' && state.provider
    ? keyForProvider(state.detection.keys, state.provider)
    : null;
}

/** On the model sub-step with detection finished, the key field takes the found key unless the user typed one. */
function settleKey(state: WizardState): WizardState {
  if (state.step !== 'byok-setup' || !state.provider || state.detection.status !== 'done') return state;
  const next = autoFill(state.apiKey, state.auto.value, foundKey(state));
  if (next.field === state.apiKey && next.autoValue === state.auto.value) return state;
  return { ...state, apiKey: next.field, auto: { value: next.autoValue, masked: next.masked } };
}

function cloudBase(state: WizardState): AgentConfig {
  const custom = customSizes(state);
  if (state.customOpen && custom.cpu !== null && custom.ram !== null) {
    return {
      runtime: 'container',
      containerTier: 'custom',
      customCPU: custom.cpu,
      customRAM: custom.ram,
      aiAccount: state.aiAccount,
    };
  }
  return { runtime: 'container', containerTier: state.tier ?? RECOMMENDED_TIER, aiAccount: state.aiAccount };
}

/** The configuration the current step completes with; null where the step goes on instead or is not ready. */
export function completion(state: WizardState): AgentConfig | null {
  switch (state.step) {
    case 'local-brain':
      return { runtime: 'local', aiAccount: 'byok', aiProvider: 'claude', model: 'claude-code-max' };
    case 'byok-setup': {
      const provider = PROVIDERS.find((p) => p.key === state.provider);
      if (!provider || state.model === null || state.apiKey.trim() === '') return null;
      return {
        ...cloudBase(state),
        aiAccount: 'byok',
        aiProvider: provider.key,
        model: state.model,
        apiKey: state.apiKey.trim(),
      };
    }
    case 'payment':
      return { ...cloudBase(state), aiAccount: 'orvane' };
    default:
      return null;
  }
}

const FINAL_STEPS: readonly WizardStep[] = ['local-brain', 'byok-setup', 'payment'];

/** The main button of the step: its label and whether the step can go on (or complete). */
export function mainButton(state: WizardState): { label: string; enabled: boolean; completes: boolean } {
  if (state.step === 'welcome') return { label: '시작하기', enabled: true, completes: false };
  if (FINAL_STEPS.includes(state.step)) {
    return { label: '바네 시작하기', enabled: !state.creating && completion(state) !== null, completes: true };
  }
  const enabled = state.step === 'container-tier' ? tierReady(state) : true;
  return { label: '다음', enabled, completes: false };
}

function next(state: WizardState): WizardState {
  if (!mainButton(state).enabled) return state;
  switch (state.step) {
    case 'welcome':
      return { ...state, step: 'runtime' };
    case 'runtime':
      return { ...state, step: state.runtime === 'local' ? 'local-brain' : 'container-tier' };
    case 'container-tier':
      return { ...state, step: 'ai-account' };
    case 'ai-account':
      // Entering the key setup always starts on the provider sub-step with nothing chosen.
      return state.aiAccount === 'byok'
        ? { ...state, step: 'byok-setup', provider: null, model: null }
        : { ...state, step: 'payment' };
    default:
      return state;
  }
}

function back(state: WizardState): WizardState {
  if (state.creating) return state;
  if (state.step === 'byok-setup' && state.provider) return { ...state, provider: null, model: null };
  const previous = BACK[state.step];
  return previous ? { ...state, step: previous } : state;
}

export function wizardReducer(state: WizardState, action: WizardAction): WizardState {
  switch (action.type) {
    case 'next':
      return next(state);
    case 'back':
      return back(state);
    case 'chooseRuntime':
      return { ...state, runtime: action.runtime };
    case 'chooseTier':
      return { ...state, tier: action.tier, customOpen: false };
    case 'openCustom':
      return { ...state, customOpen: true, tier: null };
    case 'closeCustom':
      return { ...state, customOpen: false, cpu: '', ram: '' };
    case 'setCpu':
      return { ...state, cpu: action.text };
    case 'setRam':
      return { ...state, ram: action.text };
    case 'chooseAccount':
      return { ...state, aiAccount: action.aiAccount };
    case 'chooseProvider':
      return settleKey({ ...state, provider: action.provider, model: null });
    case 'chooseModel':
      return { ...state, model: action.model };
    case 'typeKey':
      return { ...state, apiKey: action.text, auto: NO_AUTO };
    case 'detectStarted':
      return { ...state, detection: { status: 'detecting' } };
    case 'detected':
      return settleKey({ ...state, detection: { status: 'done', keys: action.keys } });
    case 'createStarted':
      return { ...state, creating: true, error: null };
    case 'agentCreated':
      return { ...state, progress: { agentId: action.agentId } };
    case 'roomCreated':
      return { ...state, progress: { ...state.progress, roomId: action.roomId } };
    // The agent and its room are kept and the typed key stays for another try.
    case 'keyNotKept':
    case 'createFailed':
      return { ...state, creating: false, error: action.message };
    case 'created':
      return { ...state, creating: false };
  }
}

export type CreationStep = 'createAgent' | 'startRuntime' | 'createRoom' | 'saveKey';

/** What a (re)try still has to do: what an earlier attempt created is not created again. */
export function creationSteps(progress: CreationProgress, config: AgentConfig): CreationStep[] {
  const steps: CreationStep[] = [];
  if (!progress.agentId) {
    steps.push('createAgent');
    if (config.runtime === 'container' && config.containerTier) steps.push('startRuntime');
  }
  if (!progress.roomId) steps.push('createRoom');
  if (config.apiKey) steps.push('saveKey');
  return steps;
}
