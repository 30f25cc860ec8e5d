import { HttpError } from './httpUtil.ts';

// Field checks shared by every area: a missing or wrong field is a 400 with a
// Korean message naming the field.

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A non-empty text, else null. */
export function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

export function missingField(key: string): HttpError {
  return new HttpError(400, `"${key}" 값을 보내 주세요.`);
}

/** A text that is not blank after trimming (returned trimmed). */
export function requireText(body: Record<string, unknown>, key: string, message?: string): string {
  const value = body[key];
  if (typeof value !== 'string' || value.trim() === '') throw message ? new HttpError(400, message) : missingField(key);
  return value.trim();
}

export function optionalText(body: Record<string, unknown>, key: string): string | undefined {
  const value = body[key];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== 'string') throw new HttpError(400, `"${key}" 값은 글자여야 해요.`);
  return value;
}

export function requireBoolean(body: Record<string, unknown>, key: string, message?: string): boolean {
  const value = body[key];
  if (typeof value !== 'boolean') throw message ? new HttpError(400, message) : missingField(key);
  return value;
}

export function requireOneOf<T extends string>(value: unknown, allowed: readonly T[], key: string): T {
  if (typeof value === 'string' && (allowed as readonly string[]).includes(value)) return value as T;
  throw new HttpError(400, `"${key}" 값은 ${allowed.join(', ')} 중 하나여야 해요.`);
}

/** A whole number from a query parameter, clamped; missing or unreadable gives the fallback. */
export function intParam(raw: string | null, { min, max, fallback }: { min: number; max: number; fallback: number }) {
  const asked = Number.parseInt(raw ?? '', 10);
  return Number.isFinite(asked) ? Math.min(Math.max(asked, min), max) : fallback;
}

/** The ids of a comma-separated query parameter, blanks dropped. */
export function idList(raw: string | null): string[] {
  return (raw ?? '').split(',').filter((id) => id !== '');
}
