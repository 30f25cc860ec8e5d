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
