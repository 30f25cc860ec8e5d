import { afterAll, beforeAll, expect, it } from 'vitest';
import { formatValue } from './formatValue';

const saved = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/Los_Angeles';
});
afterAll(() => {
  process.env.TZ = saved;
});

it('shows a date-only text on its own day west of UTC', () => {
  expect(new Date(2024, 0, 1).getTimezoneOffset()).toBeGreaterThan(0);
  expect(formatValue('2024-03-05', 'date', 'ko')).toBe('2024. 3. 5.');
  expect(formatValue('2024-03-05T00:30:00Z', 'datetime', 'ko')).toBe('2024. 3. 4. 16:30');
});

it('reads a repeated zone-less text afresh after the zone changes', () => {
  // 02:30 on that day is a clock skipped in Los Angeles, an ordinary time in UTC.
  process.env.TZ = 'UTC';
  expect(formatValue('2024-03-10 02:30', 'datetime', 'ko-KR')).toBe('2024. 3. 10. 02:30');
  process.env.TZ = 'America/Los_Angeles';
  expect(formatValue('2024-03-10 02:30', 'datetime', 'ko-KR')).toBe('2024. 3. 10. 03:30');
  expect(formatValue('2024-03-10 02:30', 'datetime', 'ko-KR')).toBe('2024. 3. 10. 03:30');
  process.env.TZ = 'UTC';
  expect(formatValue('2024-03-10 02:30', 'datetime', 'ko-KR')).toBe('2024. 3. 10. 02:30');
  process.env.TZ = 'America/Los_Angeles';
});
