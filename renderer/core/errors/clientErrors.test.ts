import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ClientErrorReport } from '../api/clientErrorsApi';
import { installFakeFetch, json } from '../testing/fakeFetch';
import { clientErrorsApi } from '../api/clientErrorsApi';
import { createErrorReporter, rejectionMessage, uncaughtErrorMessage } from './clientErrors';

function reporter(appVersion: () => Promise<string> = async () => '0.5.46') {
  const sent: ClientErrorReport[] = [];
  const report = createErrorReporter({
    send: async (r) => {
      sent.push(r);
      throw new Error('service down');
    },
    appVersion,
    userAgent: () => 'Mozilla/5.0 '.repeat(20),
    href: () => '#/chat',
  });
  return { report, sent };
}

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe('client error reports', () => {
  it('reports each 200-character key once, even when sending fails', async () => {
    const { report, sent } = reporter();
    const long = 'x'.repeat(200);
    await report({ message: `${long}first tail` });
    await report({ message: `${long}second tail` });
    await report({ message: 'x'.repeat(199) });
    expect(sent.map((r) => r.message)).toEqual([`${long}first tail`, 'x'.repeat(199)]);
  });

  it('stops after 20 reports in a run', async () => {
    const { report, sent } = reporter();
    for (let i = 1; i <= 21; i++) await report({ message: `failure ${i}` });
    expect(sent).toHaveLength(20);
    expect(sent.at(-1)?.message).toBe('failure 20');
  });

  it('fills the report and asks for the version once; "dev" when the host cannot say', async () => {
    const appVersion = vi.fn(() => Promise.reject(new Error('no host')));
    const { report, sent } = reporter(appVersion);
    await report({ message: 'a', stack: 'at x', componentStack: 'in App', context: { source: 'RootErrorBoundary' } });
    await report({ message: 'b' });
    expect(appVersion).toHaveBeenCalledTimes(1);
    expect(sent[0]).toEqual({
      platform: 'desktop',
      appVersion: 'dev',
      os: 'Mozilla/5.0 '.repeat(20).slice(0, 120),
      message: 'a',
      stack: 'at x',
      componentStack: 'in App',
      context: { source: 'RootErrorBoundary', href: '#/chat' },
    });
    expect(sent[1].appVersion).toBe('dev');
    expect(sent[1]).not.toHaveProperty('stack');
  });

  it('sends with the bearer only while signed in', async () => {
    localStorage.setItem('apiUrl', 'https://svc.example/api');
    const calls = installFakeFetch({ 'POST /api/client-errors': json({}) });
    const body = { platform: 'desktop', appVersion: 'dev', os: '', message: 'm', context: {} } as const;
    await clientErrorsApi.report(body);
    localStorage.setItem('authToken', 'T');
    await clientErrorsApi.report(body);
    expect(calls.map((c) => c.headers.Authorization)).toEqual([undefined, 'Bearer T']);
    expect(calls[0].url).toBe('https://svc.example/api/client-errors');
  });

  it('gives up on a report after 8 seconds', async () => {
    vi.useFakeTimers();
    localStorage.setItem('apiUrl', 'https://svc.example/api');
    vi.stubGlobal(
      'fetch',
      (_url: string, init: RequestInit) =>
        new Promise((_resolve, reject) => init.signal?.addEventListener('abort', () => reject(new Error('aborted')))),
    );
    const sending = clientErrorsApi.report({
      platform: 'desktop',
      appVersion: 'dev',
      os: '',
      message: 'm',
      context: {},
    });
    const outcome = sending.then(
      () => 'sent',
      () => 'aborted',
    );
    await vi.advanceTimersByTimeAsync(7999);
    await vi.advanceTimersByTimeAsync(1);
    expect(await outcome).toBe('aborted');
    vi.useRealTimers();
  });

  it.each([
    [new TypeError('x is undefined'), 'ignored', 'TypeError: x is undefined'],
    [{ message: 'plain' }, undefined, 'Error: plain'],
    [null, 'Script error.', 'Script error.'],
    [undefined, '', 'Unknown error'],
  ])('uncaught error message %#', (error, eventMessage, expected) => {
    expect(uncaughtErrorMessage(error, eventMessage)).toBe(expected);
  });

  it.each([
    [new RangeError('too far'), 'RangeError: too far'],
    [{ message: 'no name' }, 'UnhandledRejection: no name'],
    ['just text', 'UnhandledRejection: just text'],
    [42, 'UnhandledRejection: 42'],
    [undefined, 'UnhandledRejection: undefined'],
  ])('rejection message %#', (reason, expected) => {
    expect(rejectionMessage(reason)).toBe(expected);
  });
});
