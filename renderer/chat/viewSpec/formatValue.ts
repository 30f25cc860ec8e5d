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

function dateFormat(locale: string): Intl.DateTimeFormat {
  return cached(
    dateFormats,
    locale,
    () => new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric' }),
  );
}

const DATE_PREFIX = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})/;
const TIME_PART = /(?:T|\s)(\d{1,2}):(\d{2})(?::(\d{2}))?/;
const HAS_ZONE = /(?:Z|[+-]\d{2}:?\d{2})$/i;
const MIN_EPOCH_MS = 100_000_000_000;

export interface ParsedDate {
  date: Date;
  hasTime: boolean;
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
  const day = DATE_PREFIX.exec(text);
  if (!day) return null;
  const time = TIME_PART.exec(text.slice(day[0].length));
  const hasTime = time !== null && time.index === 0;
  if (hasTime && HAS_ZONE.test(text)) {
    const date = new Date(text);
    return Number.isNaN(date.getTime()) ? null : { date, hasTime };
  }
  const [y, m, d] = [Number(day[1]), Number(day[2]), Number(day[3])];
  const [h, min, s] = hasTime ? [Number(time[1]), Number(time[2]), Number(time[3] ?? 0)] : [0, 0, 0];
  if (h > 23 || min > 59 || s > 59) return null;
  const date = new Date(y, m - 1, d, h, min, s);
  // Date() rolls 2024-02-31 over into March; such a day does not exist.
  if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return null;
  return { date, hasTime };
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
      return typeof value === 'number' && Number.isFinite(value)
        ? numberFormat(locale).format(value)
        : plainText(value);
    case 'currency': {
      const n = finiteNumber(value);
      return n === undefined ? plainText(value) : `₩${numberFormat(locale).format(n)}`;
    }
    case 'percent': {
      const n = finiteNumber(value);
      return n === undefined ? plainText(value) : `${numberFormat(locale, 1).format(n)}%`;
    }
    case 'date': {
      const parsed = parseDate(value);
      return parsed ? dateFormat(locale).format(parsed.date) : plainText(value);
    }
    case 'datetime': {
      const parsed = parseDate(value);
      if (!parsed) return plainText(value);
      const day = dateFormat(locale).format(parsed.date);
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
