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

// Three-digit groups and three-place fractions as ready texts: "007" for 7,
// ".5" for 500. Built once, on first use.
interface NumberTexts {
  groups: string[];
  fractions: string[];
}
let numberTexts: NumberTexts | undefined;

function makeNumberTexts(): NumberTexts {
  const texts: NumberTexts = { groups: [], fractions: [''] };
  for (let i = 0; i < 1000; i++) {
    const padded = String(i).padStart(3, '0');
    texts.groups.push(padded);
    if (i > 0) texts.fractions.push(`.${padded.replace(/0+$/, '')}`);
  }
  return texts;
}

/** A whole number below 2^53 with its thousands grouped. */
function groupWhole(whole: number, groups: string[]): string {
  if (whole < 1000) return String(whole);
  const low = whole % 1000;
  return `${groupWhole((whole - low) / 1000, groups)},${groups[low]}`;
}

// Below this a scaled value keeps its fraction exactly and the tie margin
// stays under a quarter.
const MAX_SCALED = 2 ** 46;

/**
 * Intl's text for a finite number, or null where only Intl can tell: -0,
 * huge values and values next to a rounding tie. Intl rounds the number's
 * shortest decimal half away from zero; away from a tie that is the same as
 * rounding the scaled double, whose error is far below the margin.
 */
function fastNumber(n: number, fraction: 1 | 3): string | null {
  const abs = n < 0 ? -n : n;
  if (abs >= 1e15 || (n === 0 && 1 / n < 0)) return null;
  const texts = (numberTexts ??= makeNumberTexts());
  const sign = n < 0 ? '-' : '';
  if (Number.isInteger(abs)) return sign + groupWhole(abs, texts.groups);
  const scale = fraction === 3 ? 1000 : 10;
  const scaled = abs * scale;
  if (!(scaled < MAX_SCALED)) return null;
  const floor = Math.floor(scaled);
  const rest = scaled - floor;
  if (Math.abs(rest - 0.5) <= scaled * 2 ** -48 + 2 ** -40) return null;
  const units = rest > 0.5 ? floor + 1 : floor;
  const decimals = units % scale;
  const whole = (units - decimals) / scale;
  return sign + groupWhole(whole, texts.groups) + texts.fractions[fraction === 3 ? decimals : decimals * 100];
}

function fastDate(date: Date): string {
  return `${date.getFullYear()}. ${date.getMonth() + 1}. ${date.getDate()}.`;
}

function fastAgreesOn(n: number, fraction: 1 | 3, intl: Intl.NumberFormat): boolean {
  const fast = fastNumber(n, fraction);
  return fast === null || fast === intl.format(n);
}

function fastAgrees(): boolean {
  if (fastChecked === undefined) {
    const samples = [
      0, 7, -7, 1234, 123456789012345, -98765.4321, 1234567.891, 0.0004, -0.0004, 12.3456, 999.9996, 0.96,
    ];
    const day = new Date(2024, 2, 5, 14, 7);
    fastChecked =
      samples.every(
        (n) => fastAgreesOn(n, 3, numberFormat(FAST_LOCALE)) && fastAgreesOn(n, 1, numberFormat(FAST_LOCALE, 1)),
      ) && fastDate(day) === dateFormat(FAST_LOCALE).format(day);
  }
  return fastChecked;
}

function groupNumber(n: number, locale: string, fraction: 1 | 3 = 3): string {
  if (locale === FAST_LOCALE && fastAgrees()) {
    const fast = fastNumber(n, fraction);
    if (fast !== null) return fast;
  }
  return (fraction === 3 ? numberFormat(locale) : numberFormat(locale, fraction)).format(n);
}

function dateFormat(locale: string): Intl.DateTimeFormat {
  return cached(
    dateFormats,
    locale,
    () => new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric' }),
  );
}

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

/**
 * Reads min..max digits at `at`: value * 8 + the count of digits read, or -1.
 * Hand-written and packed: cells are parsed by the thousand.
 */
function readDigits(text: string, at: number, min: number, max: number): number {
  const end = Math.min(text.length, at + max);
  let value = 0;
  let i = at;
  while (i < end) {
    const code = text.charCodeAt(i);
    if (!isDigit(code)) break;
    value = value * 10 + code - 48;
    i += 1;
  }
  return i - at >= min ? value * 8 + (i - at) : -1;
}

function digitsValue(read: number): number {
  return read >>> 3;
}

function digitsEnd(at: number, read: number): number {
  return at + (read & 7);
}

/** Ends in "Z", "±hh:mm" or "±hhmm". */
function hasZone(text: string): boolean {
  const last = text.length - 1;
  const code = text.charCodeAt(last);
  if (code === 90 || code === 122) return true;
  if (!isDigit(code) || !isDigit(text.charCodeAt(last - 1))) return false;
  const hours = text.charCodeAt(last - 2) === 58 ? last - 3 : last - 2;
  const sign = text.charCodeAt(hours - 2);
  return isDigit(text.charCodeAt(hours)) && isDigit(text.charCodeAt(hours - 1)) && (sign === 43 || sign === 45);
}

function isDateSeparator(code: number): boolean {
  return code === 45 || code === 47 || code === 46; // - / .
}

function isBlank(code: number): boolean {
  return code === 32 || code === 9 || code === 10 || code === 13 || code === 12 || code === 11 || code === 160;
}

/** A parsed date; `wall` is the local day, hour, minute and second a zone-less text names (packed), else -1. */
interface DateReading extends ParsedDate {
  wall: number;
}

function packWall(d: number, h: number, min: number, s: number): number {
  return d * 1_000_000 + h * 10_000 + min * 100 + s;
}

function wallOf(date: Date): number {
  return packWall(date.getDate(), date.getHours(), date.getMinutes(), date.getSeconds());
}

/**
 * Dates from agents: milliseconds since the epoch, or texts beginning with a
 * year-month-day. Texts without a zone are local times, so "2024-03-05" is
 * March 5 wherever the user is.
 */
export function parseDate(value: unknown): ParsedDate | null {
  return readDate(value);
}

function readDate(value: unknown): DateReading | null {
  if (typeof value === 'number') {
    if (!Number.isFinite(value) || value <= MIN_EPOCH_MS) return null;
    const date = new Date(value);
    return Number.isNaN(date.getTime()) ? null : { date, hasTime: true, wall: -1 };
  }
  if (typeof value !== 'string') return null;
  const text = value.trim();
  const year = readDigits(text, 0, 4, 4);
  const yearEnd = digitsEnd(0, year);
  if (year < 0 || !isDateSeparator(text.charCodeAt(yearEnd))) return null;
  const month = readDigits(text, yearEnd + 1, 1, 2);
  const monthEnd = digitsEnd(yearEnd + 1, month);
  if (month < 0 || !isDateSeparator(text.charCodeAt(monthEnd))) return null;
  const day = readDigits(text, monthEnd + 1, 1, 2);
  if (day < 0) return null;
  const dayEnd = digitsEnd(monthEnd + 1, day);
  let h = 0;
  let min = 0;
  let s = 0;
  let hasTime = false;
  const gap = text.charCodeAt(dayEnd);
  if (gap === 84 || isBlank(gap)) {
    const hour = readDigits(text, dayEnd + 1, 1, 2);
    const hourEnd = digitsEnd(dayEnd + 1, hour);
    const minute = hour >= 0 && text.charCodeAt(hourEnd) === 58 ? readDigits(text, hourEnd + 1, 2, 2) : -1;
    if (minute >= 0) {
      hasTime = true;
      h = digitsValue(hour);
      min = digitsValue(minute);
      const minuteEnd = digitsEnd(hourEnd + 1, minute);
      const second = text.charCodeAt(minuteEnd) === 58 ? readDigits(text, minuteEnd + 1, 2, 2) : -1;
      if (second >= 0) s = digitsValue(second);
    }
  }
  if (hasTime && hasZone(text)) {
    const date = new Date(text);
    return Number.isNaN(date.getTime()) ? null : { date, hasTime, wall: -1 };
  }
  const y = digitsValue(year);
  const m = digitsValue(month);
  const d = digitsValue(day);
  // No rolling over: 2024-02-31 is not a day. Years below 100 would read as 19xx.
  if (y < 100 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return null;
  if (h > 23 || min > 59 || s > 59) return null;
  return { date: new Date(y, m - 1, d, h, min, s), hasTime, wall: packWall(d, h, min, s) };
}

function twoDigits(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

// Zone-less date texts repeat down a column, and building their Date is most
// of a cell's cost, so each keeps its Date and texts. They are used only while
// the local clock still reads the text's own time at that Date: then a new
// Date would read the same. A change of zone can undo that.
interface KeptDate {
  date: Date;
  wall: number;
  day: string;
  dayTime: string;
}
const KEPT_DATES = 2000;
const keptDates = new Map<string, KeptDate>();

/** A date or datetime cell written by hand for ko-KR; null when the value is no date. */
function fastDateText(value: unknown, withTime: boolean): string | null {
  if (typeof value === 'string') {
    const kept = keptDates.get(value);
    if (kept !== undefined) {
      if (wallOf(kept.date) === kept.wall) return withTime ? kept.dayTime : kept.day;
      keptDates.delete(value);
    }
  }
  const reading = readDate(value);
  if (reading === null) return null;
  const { date, wall } = reading;
  const day = fastDate(date);
  const dayTime = reading.hasTime ? `${day} ${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}` : day;
  if (typeof value === 'string' && wall >= 0 && wallOf(date) === wall) {
    if (keptDates.size >= KEPT_DATES) keptDates.clear();
    keptDates.set(value, { date, wall, day, dayTime });
  }
  return withTime ? dayTime : day;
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
    case 'date':
    case 'datetime': {
      if (locale === FAST_LOCALE && fastAgrees()) return fastDateText(value, type === 'datetime') ?? plainText(value);
      const parsed = readDate(value);
      if (!parsed) return plainText(value);
      const day = dateFormat(locale).format(parsed.date);
      if (type === 'date' || !parsed.hasTime) return day;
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
