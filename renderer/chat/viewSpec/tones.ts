import type { Tone } from './types';

export const TONES: readonly Tone[] = ['default', 'ok', 'warn', 'crit', 'brand'];

export function asTone(value: unknown): Tone {
  return TONES.includes(value as Tone) ? (value as Tone) : 'default';
}

/** Text colour of a tone. */
export const TONE_TEXT: Record<Tone, string> = {
  default: 'rgb(var(--ink))',
  ok: 'rgb(var(--ok))',
  warn: 'rgb(var(--warn))',
  crit: 'rgb(var(--crit))',
  brand: 'rgb(var(--brand))',
};

/** Chip look of a tone: neutral, green, amber, red, brand. */
export const TONE_CHIP: Record<Tone, { color: string; background: string }> = {
  default: { color: 'rgb(var(--ink-2))', background: 'rgb(var(--ink-2) / 0.12)' },
  ok: { color: 'rgb(var(--ok))', background: 'rgb(var(--ok) / 0.14)' },
  warn: { color: 'rgb(var(--warn))', background: 'rgb(var(--warn) / 0.14)' },
  crit: { color: 'rgb(var(--crit))', background: 'rgb(var(--crit) / 0.14)' },
  brand: { color: 'rgb(var(--brand))', background: 'rgb(var(--brand) / 0.14)' },
};

export type DeltaTrend = 'up' | 'down' | 'flat';

/** Whether a change line reads as a rise, a fall or neither. */
export function deltaTrend(delta: string): DeltaTrend {
  const text = delta.trim();
  if (/^[+▲↑]/.test(text) || text.includes('증가') || text.includes('상승')) return 'up';
  if (/^[-▼↓]/.test(text) || text.includes('감소') || text.includes('하락')) return 'down';
  return 'flat';
}
