import { describe, expect, it } from 'vitest';
import {
  autoFill,
  checkEmail,
  customSize,
  CUSTOM_MAX_CPU,
  initialAgent,
  keyForProvider,
  mainButtonLabel,
  pickerSubline,
  planPeopleRoom,
  stepPath,
} from './rules';

describe('people rooms', () => {
  it.each([
    ['a@b.co', [], true],
    ['  a@b.co ', [], true],
    ['a@b', [], false],
    ['a b@c.d', [], false],
    ['a@@b.c', [], false],
    ['A@B.co', ['a@b.co'], false],
  ])('%j with %j listed → ok %s', (input, listed, ok) => {
    expect(checkEmail(input, listed).ok).toBe(ok);
  });

  it('names the duplicate and the invalid address differently', () => {
    expect(checkEmail('x', [])).toEqual({ ok: false, message: '유효한 이메일 주소를 입력해주세요' });
    expect(checkEmail('a@b.co', ['a@b.co'])).toEqual({ ok: false, message: '이미 추가된 이메일입니다' });
  });

  it.each([
    [[], [], '', { ok: false, message: '최소 1명 이상을 선택하거나 초대해주세요' }],
    [[{ name: '민지' }], [], '', { ok: true, title: '민지' }],
    [[], ['a@b.co'], '', { ok: true, title: undefined }],
    [[{ name: '민지' }], ['a@b.co'], ' ', { ok: false, message: '그룹 이름을 입력해주세요' }],
    [[{ name: '민지' }], ['a@b.co'], ' 팀 ', { ok: true, title: '팀' }],
  ])('plan %#', (selected, emails, group, plan) => {
    expect(planPeopleRoom(selected, emails, group)).toEqual(plan);
  });

  it.each([
    ['email', 0, 2, '2명 초대'],
    ['search', 1, 0, '채팅 시작'],
    ['search', 2, 0, '그룹 만들기'],
    ['search', 1, 1, '그룹 만들기'],
  ] as const)('%s with %d users and %d addresses → %s', (mode, users, emails, label) => {
    expect(mainButtonLabel(mode, users, emails)).toBe(label);
  });
});

describe('agent rooms', () => {
  it('prefers a personal agent and labels profiles', () => {
    expect(initialAgent([{ id: 't', name: '', teamId: 'x', teamName: null }])?.id).toBe('t');
    expect(
      initialAgent([
        { id: 't', name: '', teamId: 'x', teamName: null },
        { id: 'p', name: '', teamId: null, teamName: null },
      ])?.id,
    ).toBe('p');
    const base = { id: 'p', name: 'p', isDefault: false };
    expect(pickerSubline({ ...base, runtime: 'local', containerTier: '' })).toBe('내 PC · 무료');
    expect(pickerSubline({ ...base, runtime: 'container', containerTier: 'premium' })).toBe('클라우드 · 전용');
    expect(pickerSubline({ ...base, runtime: 'container', containerTier: 'xl' })).toBe('클라우드 · xl');
  });
});

describe('wizard', () => {
  it('shows two circles on the local path and follows the AI account on the cloud path', () => {
    expect(stepPath('local', 'orvane')).toEqual(['runtime', 'local-brain']);
    expect(stepPath('container', 'byok').at(-1)).toBe('byok-setup');
    expect(stepPath('container', 'orvane').at(-1)).toBe('payment');
  });

  it.each([
    ['0.5', 0.5],
    ['2', 2],
    ['64', 64],
    ['', null],
    ['0', null],
    ['-1', null],
    ['1e999', null],
    ['1e1', null],
    ['65', null],
    ['abc', null],
    ['NaN', null],
  ])('custom size %j → %j', (text, value) => {
    expect(customSize(text, CUSTOM_MAX_CPU)).toBe(value);
  });

  const keys = [
    { provider: 'anthropic', value: 'sk-ant-1', masked: 'sk-a…1' },
    { provider: 'openai', value: 'sk-oa-2', masked: 'sk-o…2' },
  ];
  it('fills a found key, keeps a typed one, and clears an automatic one without a match', () => {
    expect(keyForProvider(keys, 'gpt')?.value).toBe('sk-oa-2');
    expect(keyForProvider(keys, 'gemini')).toBeNull();
    const claude = keyForProvider(keys, 'claude');
    expect(autoFill('', null, claude)).toEqual({ field: 'sk-ant-1', autoValue: 'sk-ant-1', masked: 'sk-a…1' });
    expect(autoFill('sk-ant-1', 'sk-ant-1', keyForProvider(keys, 'gpt'))).toMatchObject({ field: 'sk-oa-2' });
    expect(autoFill('my-own', null, claude)).toEqual({ field: 'my-own', autoValue: null, masked: null });
    expect(autoFill('sk-ant-1', 'sk-ant-1', null)).toEqual({ field: '', autoValue: null, masked: null });
  });
});
