import { describe, expect, it } from 'vitest';
import { contrastRatio, over } from './contrast';
import {
  DARK_DERIVED,
  DARK_PALETTE,
  LIGHT_DERIVED,
  LIGHT_PALETTE,
  type Derived,
  type Rgb,
  type Token,
} from './palette';

type Name = Token | Derived;
/** A colour as the screens draw it: a token, or a token at an opacity over another. */
type Paint = Name | { tint: Name; alpha: number; on: Name };

const BACKGROUNDS: Name[] = ['paper', 'surface', 'surface-2', 'rail'];

// What the screens put on what, and the ratio each needs (text 4.5, controls' edges and markers 3).
const PAIRS: { what: string; fg: Name; bg: Paint[]; min: number }[] = [
  { what: 'body text', fg: 'ink', bg: BACKGROUNDS, min: 4.5 },
  { what: 'secondary text', fg: 'ink-2', bg: BACKGROUNDS, min: 4.5 },
  { what: 'tertiary text', fg: 'ink-3', bg: BACKGROUNDS, min: 4.5 },
  {
    what: 'tertiary text on a selected row',
    fg: 'ink-3',
    bg: [{ tint: 'brand', alpha: 0.1, on: 'surface' }],
    min: 4.5,
  },
  { what: 'brand text', fg: 'brand-ink', bg: [...BACKGROUNDS, { tint: 'brand', alpha: 0.12, on: 'rail' }], min: 4.5 },
  ...(['ok', 'warn', 'crit'] as const).map((tone) => ({
    what: `${tone} text and its note bar`,
    fg: tone,
    bg: [
      ...BACKGROUNDS,
      { tint: tone, alpha: 0.12, on: 'surface' },
      { tint: tone, alpha: 0.12, on: 'paper' },
    ] as Paint[],
    min: 4.5,
  })),
  ...(['brand', 'ok', 'warn', 'crit'] as const).map((fill) => ({
    what: `label on a ${fill} button`,
    fg: 'on-accent' as const,
    bg: [fill] as Paint[],
    min: 4.5,
  })),
  { what: 'disabled label', fg: 'ink-2', bg: ['surface-2'], min: 4.5 },
  { what: 'input and secondary button edge', fg: 'control', bg: BACKGROUNDS, min: 3 },
  { what: 'focus ring and active marker', fg: 'brand', bg: BACKGROUNDS, min: 3 },
];

const THEMES = [
  ['light', { ...LIGHT_PALETTE, ...LIGHT_DERIVED }],
  ['dark', { ...DARK_PALETTE, ...DARK_DERIVED }],
] as const;

function paint(colours: Record<Name, Rgb>, p: Paint): Rgb {
  return typeof p === 'string' ? colours[p] : over(colours[p.tint], p.alpha, colours[p.on]);
}

function label(p: Paint): string {
  return typeof p === 'string' ? p : `${p.tint}/${p.alpha} on ${p.on}`;
}

describe('contrast', () => {
  it('computes the WCAG ratio', () => {
    expect(contrastRatio([0, 0, 0], [255, 255, 255])).toBeCloseTo(21, 5);
    expect(contrastRatio([255, 255, 255], [255, 255, 255])).toBe(1);
    // #767676 on white is the well-known 4.54:1 edge of AA.
    expect(contrastRatio([118, 118, 118], [255, 255, 255])).toBeCloseTo(4.54, 2);
    expect(over([0, 0, 0], 0.5, [255, 255, 255])).toEqual([128, 128, 128]);
  });

  describe.each(THEMES)('%s palette', (_theme, colours) => {
    it.each(PAIRS)('$what reaches $min:1', ({ fg, bg, min }) => {
      const short = bg
        .map((b) => ({ on: label(b), ratio: contrastRatio(colours[fg], paint(colours, b)) }))
        .filter((r) => r.ratio < min)
        .map((r) => `${fg} on ${r.on}: ${r.ratio.toFixed(2)}:1`);
      expect(short).toEqual([]);
    });
  });
});
