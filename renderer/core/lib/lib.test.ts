import { describe, expect, it } from 'vitest';
import { ApiError } from '../api';
import { asFiniteNumber, asText, createLatestGuard, floatingInsets, userFacingError, UserFacingError } from '.';

describe('userFacingError', () => {
  it.each([
    [
      'the service message',
      new ApiError('HTTP error! status: 400', 400, { message: '이름이 너무 길어요' }),
      '이름이 너무 길어요',
    ],
    [
      'a message list, joined',
      new ApiError('m', 403, { message: ['권한이 없어요', '관리자에게 문의'] }),
      '권한이 없어요, 관리자에게 문의',
    ],
    ['a list with empty and non-text items', new ApiError('m', 400, { message: ['', '둘째', null, 3] }), '둘째, 3'],
    ['an empty list', new ApiError('m', 400, { message: [] }), '대체'],
    ['no message: the fallback', new ApiError('HTTP error! status: 500', 500, { statusCode: 500 }), '대체'],
    ['an empty message', new ApiError('m', 400, { message: '' }), '대체'],
    ['a body that was not JSON', new ApiError('Request failed', 502, null), '대체'],
    ['a network failure', new TypeError('Failed to fetch'), '대체'],
    ['an internal error', new Error('Cannot read properties of undefined'), '대체'],
    ['a text thrown as is', 'boom', '대체'],
    [
      'a Korean text meant for the user',
      new UserFacingError('데스크톱 앱에서만 쓸 수 있어요.'),
      '데스크톱 앱에서만 쓸 수 있어요.',
    ],
  ])('%s', (_case, error, expected) => {
    expect(userFacingError(error, '대체')).toBe(expected);
  });
});

describe('value checks', () => {
  it.each([
    ['글', '글'],
    [3, '3'],
    [Number.NaN, 'x'],
    [null, 'x'],
    [{}, 'x'],
  ])('asText(%o)', (value, expected) => expect(asText(value, 'x')).toBe(expected));

  it('asFiniteNumber keeps only finite numbers', () => {
    expect([1.5, Infinity, '2', null].map(asFiniteNumber)).toEqual([1.5, undefined, undefined, undefined]);
  });
});

describe('createLatestGuard', () => {
  it('applies only the newest answer and aborts the older request', async () => {
    const guard = createLatestGuard();
    const applied: string[] = [];
    const load = async (key: string, delayMs: number) => {
      const ticket = guard.next();
      await new Promise((resolve) => setTimeout(resolve, delayMs));
      if (ticket.isCurrent()) applied.push(key);
      return ticket;
    };
    const [slow, fast] = await Promise.all([load('room-a', 20), load('room-b', 1)]);
    expect(applied).toEqual(['room-b']);
    expect(slow.signal.aborted).toBe(true);
    expect(fast.signal.aborted).toBe(false);
  });

  it('cancel aborts the current ticket, and a later one works again', () => {
    const guard = createLatestGuard();
    const first = guard.next();
    guard.cancel();
    expect([first.signal.aborted, first.isCurrent()]).toEqual([true, false]);
    expect(guard.next().isCurrent()).toBe(true);
  });
});

describe('floatingInsets', () => {
  const box = (kind: string, left: number, top: number, right: number, bottom: number) => ({
    kind,
    left,
    top,
    right,
    bottom,
  });
  it.each([
    ['nothing to avoid', [], { right: 0, bottom: 0, centre: 500 }],
    // The composer spans the centre column: layers sit above it, centred on it.
    ['the composer', [box('bottom', 320, 880, 1000, 1000)], { right: 0, bottom: 120, centre: 660 }],
    // A room panel docked at the right edge pushes layers left of it; the composer ends at its edge.
    [
      'a docked panel and the composer',
      [box('side', 700, 36, 1000, 1000), box('bottom', 320, 880, 700, 1000)],
      { right: 300, bottom: 120, centre: 510 },
    ],
    // A panel not at the right edge, or hidden (no size), moves nothing.
    [
      'a panel away from the edge',
      [box('side', 200, 0, 400, 1000), box('side', 0, 0, 0, 0)],
      { right: 0, bottom: 0, centre: 500 },
    ],
    // A composer wholly behind a sheet is not drawn on: only the sheet counts.
    [
      'a composer under a sheet',
      [box('side', 400, 0, 1000, 1000), box('bottom', 500, 900, 900, 1000)],
      { right: 600, bottom: 0, centre: 200 },
    ],
  ])('%s', (_, boxes, expected) => {
    expect(floatingInsets(boxes, 1000, 1000)).toEqual(expected);
  });
});
