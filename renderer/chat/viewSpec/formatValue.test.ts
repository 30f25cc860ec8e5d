import { describe, expect, it } from 'vitest';
import { formatValue } from './formatValue';

// Numbers are grouped by hand for speed; the text must stay Intl's own.
const grouped = new Intl.NumberFormat('ko-KR');
const oneDecimal = new Intl.NumberFormat('ko-KR', { maximumFractionDigits: 1 });

function expectIntlText(n: number) {
  expect([n, formatValue(n, 'number')]).toEqual([n, grouped.format(n)]);
  expect([n, formatValue(n, 'currency')]).toEqual([n, `₩${grouped.format(n)}`]);
  expect([n, formatValue(n, 'percent')]).toEqual([n, `${oneDecimal.format(n)}%`]);
}

describe('number text', () => {
  it.each([
    0,
    -0,
    7,
    -7,
    999,
    1000,
    -1000,
    123456789012345,
    1e15 - 1,
    1e15,
    -1e15,
    2 ** 53,
    1e21,
    1.7976931348623157e308,
    // Rounding ties, including ones the double sits just below (1.0005, 754.15).
    0.5,
    -0.5,
    0.25,
    0.35,
    0.0005,
    -0.0005,
    0.0445,
    1.0005,
    2.0005,
    12.25,
    754.15,
    -46672070.05,
    999.9995,
    // Carry into the whole part, tiny values and negatives that round to zero.
    999.9996,
    -999.96,
    0.96,
    0.0004,
    -0.0004,
    -0.04,
    1e-7,
    -1e-7,
    5e-324,
    0.1 + 0.2,
    1234.5,
    -98765.4321,
    // Large values with decimals, where only Intl keeps the digits right.
    123456789012.3456,
    272779703140258.78,
  ])('%d', (n) => {
    expectIntlText(n);
  });

  it('agrees with Intl over a seeded sweep of magnitudes and short decimals', () => {
    let seed = 7;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
    for (let i = 0; i < 20000; i++) {
      const raw = (random() - 0.5) * 10 ** Math.floor(random() * 28 - 10);
      const steps = [1, 20, 2000, 10000][i % 4];
      expectIntlText(i % 4 === 0 ? raw : Math.round(raw * steps) / steps);
    }
  });

  it('keeps NaN and infinities as plain text', () => {
    expect(formatValue(Number.NaN, 'number')).toBe('NaN');
    expect(formatValue(Number.POSITIVE_INFINITY, 'currency')).toBe('Infinity');
    expect(formatValue(Number.NEGATIVE_INFINITY, 'percent')).toBe('-Infinity');
  });
});
