import { describe, expect, it } from 'vitest';
import {
  completion,
  creationSteps,
  initialWizardState,
  mainButton,
  wizardReducer,
  type WizardAction,
  type WizardState,
} from './wizardState';

const run = (actions: WizardAction[], from: WizardState = initialWizardState(false)) =>
  actions.reduce(wizardReducer, from);

const NEXT: WizardAction = { type: 'next' };
const BACK: WizardAction = { type: 'back' };
const TO_TIER: WizardAction[] = [NEXT, NEXT];
const TO_ACCOUNT: WizardAction[] = [...TO_TIER, NEXT];
const TO_BYOK: WizardAction[] = [...TO_ACCOUNT, { type: 'chooseAccount', aiAccount: 'byok' }, NEXT];
const GPT: WizardAction = { type: 'chooseProvider', provider: 'gpt' };
const READY_BYOK: WizardAction[] = [
  ...TO_BYOK,
  GPT,
  { type: 'chooseModel', model: 'gpt-5.6-terra' },
  { type: 'typeKey', text: ' sk-typed ' },
];

describe('wizard steps: next and back', () => {
  it.each<[string, WizardAction[], string]>([
    ['welcome goes to runtime', [NEXT], 'runtime'],
    ['the cloud is preselected', [NEXT, NEXT], 'container-tier'],
    ['local goes to the local brain', [NEXT, { type: 'chooseRuntime', runtime: 'local' }, NEXT], 'local-brain'],
    ['the recommended tier lets the tier step go on', TO_ACCOUNT, 'ai-account'],
    ['the service AI goes to payment', [...TO_ACCOUNT, NEXT], 'payment'],
    ['the own account goes to the key setup', TO_BYOK, 'byok-setup'],
    ['next on a final step stays', [...TO_ACCOUNT, NEXT, NEXT], 'payment'],
    ['back from runtime', [NEXT, BACK], 'welcome'],
    ['back from the local brain', [NEXT, { type: 'chooseRuntime', runtime: 'local' }, NEXT, BACK], 'runtime'],
    ['back from the tiers', [...TO_TIER, BACK], 'runtime'],
    ['back from the account', [...TO_ACCOUNT, BACK], 'container-tier'],
    ['back from payment', [...TO_ACCOUNT, NEXT, BACK], 'ai-account'],
    ['back from the provider sub-step', [...TO_BYOK, BACK], 'ai-account'],
    ['back from the model sub-step returns to the providers', [...TO_BYOK, GPT, BACK], 'byok-setup'],
    ['back on welcome stays', [BACK], 'welcome'],
  ])('%s', (_, actions, step) => {
    expect(run(actions).step).toBe(step);
  });

  it('back from the model sub-step clears provider and model; entering the key setup again starts empty', () => {
    const onModel = run([...TO_BYOK, GPT, { type: 'chooseModel', model: 'gpt-5.6-luna' }]);
    expect(run([BACK], onModel)).toMatchObject({ step: 'byok-setup', provider: null, model: null });
    const reentered = run([...[BACK, BACK], NEXT], onModel);
    expect(reentered).toMatchObject({ step: 'byok-setup', provider: null, model: null });
  });
});

describe('wizard steps: what each needs to go on', () => {
  it.each<[string, WizardAction[], { label: string; enabled: boolean }]>([
    ['welcome', [], { label: '시작하기', enabled: true }],
    ['tier chosen', TO_TIER, { label: '다음', enabled: true }],
    ['custom entry open, empty', [...TO_TIER, { type: 'openCustom' }], { label: '다음', enabled: false }],
    [
      'custom entry with one field',
      [...TO_TIER, { type: 'openCustom' }, { type: 'setCpu', text: '2' }],
      { label: '다음', enabled: false },
    ],
    [
      'custom entry with an out-of-range size',
      [...TO_TIER, { type: 'openCustom' }, { type: 'setCpu', text: '2' }, { type: 'setRam', text: '0.2' }],
      { label: '다음', enabled: false },
    ],
    [
      'custom entry with both sizes',
      [...TO_TIER, { type: 'openCustom' }, { type: 'setCpu', text: '2' }, { type: 'setRam', text: '4.5' }],
      { label: '다음', enabled: true },
    ],
    [
      'custom entry cancelled leaves no tier',
      [...TO_TIER, { type: 'openCustom' }, { type: 'closeCustom' }],
      { label: '다음', enabled: false },
    ],
    [
      'a tier after the custom entry',
      [...TO_TIER, { type: 'openCustom' }, { type: 'chooseTier', tier: 'pro' }],
      { label: '다음', enabled: true },
    ],
    ['provider sub-step', TO_BYOK, { label: '바네 시작하기', enabled: false }],
    [
      'model without a key',
      [...TO_BYOK, GPT, { type: 'chooseModel', model: 'gpt-5.6-luna' }],
      { label: '바네 시작하기', enabled: false },
    ],
    [
      'key without a model',
      [...TO_BYOK, GPT, { type: 'typeKey', text: 'sk' }],
      { label: '바네 시작하기', enabled: false },
    ],
    [
      'blank key',
      [...TO_BYOK, GPT, { type: 'chooseModel', model: 'gpt-5.6-luna' }, { type: 'typeKey', text: '  ' }],
      { label: '바네 시작하기', enabled: false },
    ],
    ['model and key', READY_BYOK, { label: '바네 시작하기', enabled: true }],
    ['while creating', [...READY_BYOK, { type: 'createStarted' }], { label: '바네 시작하기', enabled: false }],
    ['payment', [...TO_ACCOUNT, NEXT], { label: '바네 시작하기', enabled: true }],
  ])('%s', (_, actions, expected) => {
    expect(mainButton(run(actions))).toMatchObject(expected);
  });

  it('next is refused while the step cannot go on', () => {
    expect(run([...TO_TIER, { type: 'openCustom' }, NEXT]).step).toBe('container-tier');
  });

  it('completes with the configuration as chosen', () => {
    expect(completion(run([NEXT, { type: 'chooseRuntime', runtime: 'local' }, NEXT]))).toEqual({
      runtime: 'local',
      aiAccount: 'byok',
      aiProvider: 'claude',
      model: 'claude-code-max',
    });
    expect(completion(run([...TO_ACCOUNT, NEXT]))).toEqual({
      runtime: 'container',
      containerTier: 'basic',
      aiAccount: 'orvane',
    });
    const custom: WizardAction[] = [
      ...TO_TIER,
      { type: 'openCustom' },
      { type: 'setCpu', text: '2.5' },
      { type: 'setRam', text: '8' },
    ];
    expect(completion(run([...custom, NEXT, NEXT]))).toEqual({
      runtime: 'container',
      containerTier: 'custom',
      customCPU: 2.5,
      customRAM: 8,
      aiAccount: 'orvane',
    });
    expect(completion(run(READY_BYOK))).toEqual({
      runtime: 'container',
      containerTier: 'basic',
      aiAccount: 'byok',
      aiProvider: 'gpt',
      model: 'gpt-5.6-terra',
      apiKey: 'sk-typed',
    });
  });
});

describe('wizard key fill', () => {
  const found = [{ provider: 'anthropic', value: 'sk-ant-found', masked: 'sk-a…und' }];
  const CLAUDE: WizardAction = { type: 'chooseProvider', provider: 'claude' };

  it.each<[string, WizardAction[], string, string | null]>([
    [
      'detection finished before the provider',
      [{ type: 'detected', keys: found }, ...TO_BYOK, CLAUDE],
      'sk-ant-found',
      'sk-a…und',
    ],
    [
      'detection finishing on the model sub-step',
      [...TO_BYOK, CLAUDE, { type: 'detected', keys: found }],
      'sk-ant-found',
      'sk-a…und',
    ],
    [
      'another provider clears the automatic value',
      [{ type: 'detected', keys: found }, ...TO_BYOK, CLAUDE, BACK, GPT],
      '',
      null,
    ],
    [
      'a typed key survives a new search',
      [
        { type: 'detected', keys: found },
        ...TO_BYOK,
        CLAUDE,
        { type: 'typeKey', text: 'mine' },
        { type: 'detectStarted' },
        { type: 'detected', keys: found },
      ],
      'mine',
      null,
    ],
    ['while detecting nothing is filled', [...TO_BYOK, CLAUDE], '', null],
  ])('%s', (_, actions, key, masked) => {
    const state = run(actions, initialWizardState(true));
    expect(state.apiKey).toBe(key);
    expect(state.auto.masked).toBe(masked);
  });
});

describe('wizard creation and retry', () => {
  const config = completion(run(READY_BYOK))!;

  it.each<[string, WizardState['progress'], string[]]>([
    ['a first try does everything', {}, ['createAgent', 'startRuntime', 'createRoom', 'saveKey']],
    ['after the agent was made', { agentId: 'v-1' }, ['createRoom', 'saveKey']],
    ['a retry only saves the key', { agentId: 'v-1', roomId: 'r-1' }, ['saveKey']],
  ])('%s', (_, progress, steps) => {
    expect(creationSteps(progress, config)).toEqual(steps);
  });

  it('a local agent starts no cloud runtime and keeps no key', () => {
    const local = completion(run([NEXT, { type: 'chooseRuntime', runtime: 'local' }, NEXT]))!;
    expect(creationSteps({}, local)).toEqual(['createAgent', 'createRoom']);
  });

  it('a keyring that did not answer: the error shows, the key stays, the next try only saves the key', () => {
    const failed = run([
      ...READY_BYOK,
      { type: 'createStarted' },
      { type: 'agentCreated', agentId: 'v-1' },
      { type: 'roomCreated', roomId: 'r-1' },
      { type: 'keyNotKept', message: '키 보관함이 응답하지 않아요' },
    ]);
    expect(failed).toMatchObject({
      step: 'byok-setup',
      creating: false,
      error: '키 보관함이 응답하지 않아요',
      apiKey: ' sk-typed ',
      progress: { agentId: 'v-1', roomId: 'r-1' },
    });
    expect(mainButton(failed).enabled).toBe(true);
    expect(creationSteps(failed.progress, completion(failed)!)).toEqual(['saveKey']);

    const retrying = run([{ type: 'createStarted' }], failed);
    expect(retrying).toMatchObject({ creating: true, error: null, progress: { agentId: 'v-1', roomId: 'r-1' } });
    expect(run([BACK], retrying).step).toBe('byok-setup');
    expect(run([BACK], retrying).provider).toBe('gpt');
  });

  it('a failed agent creation keeps nothing to skip', () => {
    const failed = run([...READY_BYOK, { type: 'createStarted' }, { type: 'createFailed', message: '실패' }]);
    expect(failed).toMatchObject({ creating: false, error: '실패', progress: {} });
  });
});
