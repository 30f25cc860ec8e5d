import { describe, expect, it } from 'vitest';
import {
  agentView,
  engineOf,
  modelLabel,
  orderAgents,
  passwordCheck,
  pickModel,
  readModels,
  refillKeyField,
  runStatusView,
  type KeyField,
} from './agentRules';

describe('run status', () => {
  it.each([
    [{ status: 'connected', vaneStatus: 'ACTIVE' }, 'basic', '클라우드에서 실행 중 · 베이직', true],
    [{ status: 'connected', vaneStatus: 'WORKING' }, 'unknown-tier', '클라우드에서 실행 중', true],
    [{ status: 'connected', vaneStatus: 'IDLE' }, 'basic', '내 PC에서 실행 중', false],
    [{ status: 'disconnected', vaneStatus: 'ACTIVE' }, '', '클라우드 시작하는 중…', true],
    [{}, '', '꺼짐', false],
    [undefined, '', '꺼짐', false],
  ])('%j on tier %j reads %j', (record, tier, label, cloud) => {
    const view = runStatusView(record, tier);
    expect(view.label).toBe(label);
    expect(view.runningInCloud).toBe(cloud);
  });
});

describe('models', () => {
  it.each([
    ['claude-sonnet-5', 'Claude Sonnet 5'],
    ['gemini-3.5-flash', 'Gemini 3.5 Flash'],
    ['my-own-model', 'my-own-model'],
    ['', '기본값'],
    [null, '기본값'],
  ])('model %j is shown as %j', (id, label) => expect(modelLabel(id)).toBe(label));

  it('keeps the chosen model only when the provider offers it', () => {
    const list = [
      { id: 'a', name: 'A', description: '' },
      { id: 'b', name: 'B', description: '' },
    ];
    expect(pickModel(list, 'b')).toBe('b');
    expect(pickModel(list, 'claude-sonnet-5')).toBe('a');
  });

  it('reads a service list with fallbacks for name and description', () => {
    expect(
      readModels([{ id: 'm1', desc: 'd' }, { id: '' }, 'x', { id: 'm2', name: 'Two', description: 'D2' }]),
    ).toEqual([
      { id: 'm1', name: 'm1', description: 'd' },
      { id: 'm2', name: 'Two', description: 'D2' },
    ]);
  });
});

it.each([
  ['BYOK', 'byok'],
  ['MANAGED', 'managed'],
  ['POINT_CHARGING', 'managed'],
  ['POINT_SUBSCRIPTION', 'managed'],
  ['FREE', null],
  [null, null],
])('plan %j runs on engine %j', (plan, engine) => expect(engineOf(plan)).toBe(engine));

describe('agent rights and order', () => {
  it('gives a personal agent every right and a team agent none when the record is silent', () => {
    expect(agentView({ id: 'p', name: 'P' })).toMatchObject({ canManage: true, canDelete: true, teamId: null });
    expect(agentView({ id: 't', name: 'T', teamId: 'team-1' })).toMatchObject({ canManage: false, canDelete: false });
    expect(agentView({ id: 't', teamId: 'team-1', canManage: true })).toMatchObject({ canManage: true });
  });

  it('lists personal agents first, each group in the store order', () => {
    const agents = [
      agentView({ id: 't1', teamId: 'x' }),
      agentView({ id: 'p1' }),
      agentView({ id: 't2', teamId: 'x' }),
      agentView({ id: 'p2' }),
    ];
    expect(orderAgents(agents).map((a) => a.id)).toEqual(['p1', 'p2', 't1', 't2']);
  });
});

describe('filling the key field from this PC', () => {
  const keys = [{ provider: 'openai', value: 'sk-local-openai', masked: 'sk-…nai' }];
  const empty: KeyField = { value: '', filled: null };

  it('fills only for the provider whose key was found', () => {
    expect(refillKeyField(empty, keys, 'anthropic')).toEqual(empty);
    expect(refillKeyField(empty, keys, 'openai')).toEqual({
      value: 'sk-local-openai',
      filled: { value: 'sk-local-openai', masked: 'sk-…nai' },
    });
  });

  it('replaces a filled-in key on a provider switch but keeps a typed one', () => {
    const filled = refillKeyField(empty, keys, 'openai');
    expect(refillKeyField(filled, keys, 'anthropic')).toEqual(empty);
    const typed: KeyField = { value: 'sk-typed', filled: null };
    expect(refillKeyField(typed, keys, 'openai')).toBe(typed);
  });
});

it.each([
  ['old', 'abcdefg', 'abcdefg', false, false],
  ['old', 'abcdefgh', 'abcdefgh', false, true],
  ['old', 'abcdefgh', 'abcdefgX', true, false],
  ['', 'abcdefgh', 'abcdefgh', false, false],
  ['old', ' spaced ', ' spaced ', false, true],
])('password %j → %j / %j: mismatch %j, save %j', (current, next, confirm, mismatch, canSave) =>
  expect(passwordCheck(current, next, confirm)).toEqual({ mismatch, canSave }),
);
