import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  directBody,
  directProblem,
  groupByDomain,
  loginAddress,
  MAX_LOGIN_ADDRESS_LENGTH,
  oauthSnapshot,
  oauthSucceeded,
  presetBadge,
  readPresets,
  stripWhitespace,
  type Connection,
  type DirectDraft,
} from './dataSourceRules';
import { startOAuthWait } from './oauthWait';

describe('loginAddress', () => {
  const long = `https://login.example/a?s=${'x'.repeat(MAX_LOGIN_ADDRESS_LENGTH)}`;
  it.each([
    ['https://login.example/authorize?state=1', 'https://login.example/authorize?state=1'],
    [' HTTPS://Login.Example/a ', 'https://login.example/a'],
    ['https://login.example/a?q="x"', 'https://login.example/a?q=%22x%22'],
    ['https://login.example/a#"x"', 'https://login.example/a#%22x%22'],
    ['https://login.example/a\n?b', null],
    ['https://login.example/a\tb', null],
    ['https://login.example/a b', null],
    ['https://login.example/a\u2028b', null],
    ['javascript:alert(1)//https://x', null],
    ['https://', null],
    ['', null],
    [long, null],
  ])('%j → %j', (raw, expected) => expect(loginAddress(raw)).toBe(expected));
});

const draft = (change: Partial<DirectDraft>): DirectDraft => ({
  transport: 'http',
  name: 'dart',
  domain: '',
  url: 'https://mcp.example.com',
  oauth: false,
  clientId: '',
  command: '',
  args: '',
  token: '',
  tokenEnvKey: '',
  ...change,
});

it('strips every white space from a pasted key', () => {
  expect(stripWhitespace(' ab c\td\r\ne \u00a0f ')).toBe('abcdef');
});

it.each([
  [{ name: '  ' }, '이름을 입력해주세요.'],
  [{ url: 'ftp://x' }, '유효한 URL을 입력해주세요.'],
  [{ url: 'javascript:alert(1)' }, '유효한 URL을 입력해주세요.'],
  [{ url: '   https://ok.example' }, null],
  [{ transport: 'stdio', command: ' ' }, '실행 명령(command)을 입력해주세요.'],
] as const)('direct form %j → %j', (change, problem) => expect(directProblem(draft(change))).toBe(problem));

it.each([
  [
    'http with a token',
    { url: ' https://a.example ', token: ' t ' },
    { name: 'dart', transport: 'http', url: 'https://a.example', authType: 'bearer', token: ' t ' },
  ],
  [
    'stdio with runs of spaces',
    { transport: 'stdio', command: ' npx ', args: ' -y   pkg  ', tokenEnvKey: ' KEY ', domain: ' 금융 ' },
    { name: 'dart', transport: 'stdio', domain: '금융', command: 'npx', args: ['-y', 'pkg'], tokenEnvKey: 'KEY' },
  ],
  [
    'stdio with blank arguments',
    { transport: 'stdio', command: 'npx', args: '   ' },
    { name: 'dart', transport: 'stdio', command: 'npx' },
  ],
] as const)('body for %s', (_label, change, body) => expect(directBody(draft(change))).toEqual(body));

it('badges and groups presets', () => {
  const presets = readPresets({
    data: [
      { id: 'a', domain: '생활', defaultOn: true },
      { id: 'b', domain: '공공', keyRequired: true, keyFree: true },
      { id: 'c', domain: '생활', keyRequired: true },
      { id: 'd', domain: '공공', connected: true },
      { id: 'e', domain: '업무' },
    ],
  });
  expect(presets.map(presetBadge)).toEqual(['기본 제공', '무료 키 필요 · 1분', '키 필요', ' 연결됨', '바로 연결']);
  expect(groupByDomain(presets).map((g) => [g.domain, g.presets.map((p) => p.id)])).toEqual([
    ['생활', ['a', 'c']],
    ['공공', ['b', 'd']],
    ['업무', ['e']],
  ]);
});

const conn = (change: Partial<Connection>): Connection => ({
  name: 'dart',
  domain: '',
  transport: 'http',
  url: '',
  command: '',
  hasToken: false,
  authKind: '',
  ...change,
});

describe('OAuth success', () => {
  it.each([
    ['a new tokened connection', [], [conn({ hasToken: true })], true],
    ['a token appearing on an existing one', [conn({})], [conn({ hasToken: true })], true],
    ['an old token of the same name', [conn({ hasToken: true })], [conn({ hasToken: true })], false],
    [
      'an old key replaced by an OAuth token',
      [conn({ hasToken: true })],
      [conn({ hasToken: true, authKind: 'oauth' })],
      true,
    ],
    ['no token yet', [], [conn({})], false],
  ])('%s: %j', (_label, before, after, ok) => expect(oauthSucceeded(oauthSnapshot(before, ' dart '), after)).toBe(ok));
});

describe('OAuth wait', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('ends at the first check after 3 s once the user closed the popup', async () => {
    const popup = { closed: false, close: vi.fn() };
    const onEnd = vi.fn();
    const readConnections = vi.fn(async () => [] as Connection[]);
    startOAuthWait({ snapshot: oauthSnapshot([], 'dart'), readConnections, popup, onEnd, now: () => Date.now() });
    popup.closed = true;
    await vi.advanceTimersByTimeAsync(2000);
    expect(onEnd).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(2000);
    expect(onEnd).toHaveBeenCalledWith('closed');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(readConnections).toHaveBeenCalledTimes(2);
  });

  it('keeps one read out at a time, closes the popup on success and times out otherwise', async () => {
    let release: (list: Connection[]) => void = () => {};
    const readConnections = vi.fn(() => new Promise<Connection[]>((resolve) => (release = resolve)));
    const popup = { closed: false, close: vi.fn() };
    const onEnd = vi.fn();
    startOAuthWait({ snapshot: oauthSnapshot([], 'dart'), readConnections, popup, onEnd, now: () => Date.now() });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(readConnections).toHaveBeenCalledTimes(1);
    release([conn({ hasToken: true })]);
    await vi.advanceTimersByTimeAsync(0);
    expect(onEnd).toHaveBeenCalledWith('connected');
    expect(popup.close).toHaveBeenCalled();

    const late = vi.fn();
    startOAuthWait({
      snapshot: oauthSnapshot([], 'x'),
      readConnections: async () => [],
      popup: null,
      onEnd: late,
      now: () => Date.now(),
    });
    await vi.advanceTimersByTimeAsync(150_000);
    expect(late).toHaveBeenCalledWith('timeout');
  });
});
