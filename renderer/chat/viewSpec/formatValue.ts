import { finiteNumber, isMissing } from './record';

// Formatters are costly to build; tables format thousands of cells per paint.
const numberFormats = new Map<string, Intl.NumberFormat>();
const dateFormats = new Map<string, Intl.DateTimeFormat>();

function cached<T>(map: Map<string, T>, key: string, make: () => T): T {
  let value = map.get(key);
  if (value === undefined) {
    value = make();
    map.set(key, value);
  }
  return value;
}

function numberFormat(locale: string, maxFraction?: number): Intl.NumberFormat {
  return cached(numberFormats, `${locale}|${maxFraction ?? ''}`, () =>
    maxFraction === undefined
      ? new Intl.NumberFormat(locale)
      : new Intl.NumberFormat(locale, { maximumFractionDigits: maxFraction }),
  );
}

// Korean grouping and dates written by hand are several times faster than
// Intl; they are used only when they agree with Intl on this machine.
const FAST_LOCALE = 'ko-KR';
let fastChecked: boolean | undefined;

function groupDigits(digits: string): string {
  const head = digits.length % 3 || 3;
  let out = digits.slice(0, head);
  for (let i = head; i < digits.length; i += 3) out += `,${digits.slice(i, i + 3)}`;
  return out;
}

function fastNumber(n: number, fraction: number): string | null {
  if (Object.is(n, -0) || Math.abs(n) >= 1e15) return null;
  const abs = Math.abs(n);
  if (Number.isInteger(abs)) return `${n < 0 ? '-' : ''}${abs < 1000 ? String(abs) : groupDigits(String(abs))}`;
  const fixed = abs.toFixed(fraction);
  const dot = fixed.length - fraction - 1;
  let end = fixed.length;
  while (end > dot + 1 && fixed.charCodeAt(end - 1) === 48) end -= 1;
  const whole = fixed.slice(0, dot);
  const decimals = end > dot + 1 ? fixed.slice(dot + 1, end) : '';
  const negative = n < 0 && (decimals !== '' || whole !== '0');
  return `${negative ? '-' : ''}${whole.length > 3 ? groupDigits(whole) : whole}${decimals ? `.${decimals}` : ''}`;
}

function fastDate(date: Date): string {
  return `${date.getFullYear()}. ${date.getMonth() + 1}. ${date.getDate()}.`;
}

function fastAgrees(): boolean {
  if (fastChecked === undefined) {
    const samples = [0, 7, -7, 1234, -98765.4321, 1234567.891, 0.0005, 12.3456, 999.9995, 1e14 + 0.5];
    const day = new Date(2024, 2, 5, 14, 7);
    fastChecked =
      samples.every(
        (n) =>
          fastNumber(n, 3) === numberFormat(FAST_LOCALE).format(n) &&
          fastNumber(n, 1) === numberFormat(FAST_LOCALE, 1).format(n),
      ) && fastDate(day) === dateFormat(FAST_LOCALE).format(day);
  }
  return fastChecked;
}

function groupNumber(n: number, locale: string, fraction = 3): string {
  if (locale === FAST_LOCALE && fastAgrees()) {
    const fast = fastNumber(n, fraction);
    if (fast !== null) return fast;
  }
  return (fraction === 3 ? numberFormat(locale) : numberFormat(locale, fraction)).format(n);
}

function formatDay(date: Date, locale: string): string {
  return locale === FAST_LOCALE && fastAgrees() ? fastDate(date) : dateFormat(locale).format(date);
}

function dateFormat(locale: string): Intl.DateTimeFormat {
  return cached(
    dateFormats,
    locale,
    () => new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric' }),
  );
}

const HAS_ZONE = /(?:Z|[+-]\d{2}:?\d{2})$/i;
const MIN_EPOCH_MS = 100_000_000_000;

export interface ParsedDate {
  date: Date;
  hasTime: boolean;
}

function daysInMonth(y: number, m: number): number {
  if (m === 2) return (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0 ? 29 : 28;
  return m === 4 || m === 6 || m === 9 || m === 11 ? 30 : 31;
}

function isDigit(code: number): boolean {
  return code >= 48 && code <= 57;
}

/** Reads min..max digits at `at`; returns [value, next index] or null. Hand-written: cells are parsed by the thousand. */
function readDigits(text: string, at: number, min: number, max: number): [number, number] | null {
  let value = 0;
  let i = at;
  while (i < text.length && i - at < max && isDigit(text.charCodeAt(i))) {
    value = value * 10 + text.charCodeAt(i) - 48;
    i += 1;
  }
  return i - at >= min ? [value, i] : null;
}

function isDateSeparator(code: number): boolean {
  return code === 45 || code === 47 || code === 46; // - / .
}

function isBlank(code: number): boolean {
  return code === 32 || code === 9 || code === 10 || code === 13 || code === 12 || code === 11 || code === 160;
}

/**
 * Dates from agents: milliseconds since the epoch, or texts beginning with a
 * year-month-day. Texts without a zone are local times, so "2024-03-05" is
 * March 5 wherever the user is.
 */
export function parseDate(value: unknown): ParsedDate | null {
  if (typeof value === 'number') {
    if (!Number.isFinite(value) || value <= MIN_EPOCH_MS) return null;
    const date = new Date(value);
    return Number.isNaN(date.getTime()) ? null : { date, hasTime: true };
  }
  if (typeof value !== 'string') return null;
  const text = value.trim();
  const year = readDigits(text, 0, 4, 4);
  if (!year || !isDateSeparator(text.charCodeAt(year[1]))) return null;
  const month = readDigits(text, year[1] + 1, 1, 2);
  if (!month || !isDateSeparator(text.charCodeAt(month[1]))) return null;
  const day = readDigits(text, month[1] + 1, 1, 2);
  if (!day) return null;
  let [h, min, s] = [0, 0, 0];
  let hasTime = false;
  const gap = text.charCodeAt(day[1]);
  if (gap === 84 || isBlank(gap)) {
    const hour = readDigits(text, day[1] + 1, 1, 2);
    const minute = hour && text.charCodeAt(hour[1]) === 58 ? readDigits(text, hour[1] + 1, 2, 2) : null;
    if (hour && minute) {
      hasTime = true;
      [h, min] = [hour[0], minute[0]];
      const second = text.charCodeAt(minute[1]) === 58 ? readDigits(text, minute[1] + 1, 2, 2) : null;
      if (second) s = second[0];
    }
  }
  if (hasTime && HAS_ZONE.test(text)) {
    const date = new Date(text);
    return Number.isNaN(date.getTime()) ? null : { date, hasTime };
  }
  const [y, m, d] = [year[0], month[0], day[0]];
  // No rolling over: 2024-02-31 is not a day. Years below 100 would read as 19xx.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return null;
  if (h > 23 || min > 59 || s > 59) return null;
  return { date: new Date(y, m - 1, d, h, min, s), hasTime };
}

function twoDigits(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

function plainText(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'object' && value !== null) {
    try {
      return JSON.stringify(value) ?? String(value);
    } catch {
      return String(value);
    }
  }
  return String(value);
}

function formatTyped(value: unknown, type: unknown, locale: string): string {
  switch (type) {
    case 'number':
      return typeof value === 'number' && Number.isFinite(value) ? groupNumber(value, locale) : plainText(value);
    case 'currency': {
      const n = finiteNumber(value);
      return n === undefined ? plainText(value) : `₩${groupNumber(n, locale)}`;
    }
    case 'percent': {
      const n = finiteNumber(value);
      return n === undefined ? plainText(value) : `${groupNumber(n, locale, 1)}%`;
    }
    case 'date': {
      const parsed = parseDate(value);
      return parsed ? formatDay(parsed.date, locale) : plainText(value);
    }
    case 'datetime': {
      const parsed = parseDate(value);
      if (!parsed) return plainText(value);
      const day = formatDay(parsed.date, locale);
      if (!parsed.hasTime) return day;
      return `${day} ${twoDigits(parsed.date.getHours())}:${twoDigits(parsed.date.getMinutes())}`;
    }
    default:
      return plainText(value);
  }
}

/** A value as shown in a cell: "—" when missing, otherwise by its type; never throws. */
export function formatValue(value: unknown, type?: unknown, locale = 'ko-KR'): string {
  if (isMissing(value)) return '—';
  try {
    return formatTyped(value, type, locale);
  } catch {
    return plainText(value);
  }
}
