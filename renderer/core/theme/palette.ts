// The fourteen colour tokens as RGB triples; screens use them as
// rgb(var(--token) / alpha). Besides these only white, black and a few fixed
// colours (login screen, error panel) appear. Text tokens keep 4.5:1 on every
// background token in both palettes (palette.test.ts measures it).
export const TOKENS = [
  'paper',
  'surface',
  'surface-2',
  'rail',
  'ink',
  'ink-2',
  'ink-3',
  'line',
  'line-2',
  'brand',
  'brand-ink',
  'ok',
  'warn',
  'crit',
] as const;

export type Token = (typeof TOKENS)[number];
export type Rgb = readonly [number, number, number];

export const LIGHT_PALETTE: Record<Token, Rgb> = {
  paper: [251, 251, 252],
  surface: [255, 255, 255],
  'surface-2': [245, 245, 248],
  rail: [244, 243, 247],
  ink: [24, 23, 31],
  'ink-2': [88, 87, 105],
  'ink-3': [106, 105, 122],
  line: [236, 235, 241],
  'line-2': [225, 224, 234],
  brand: [110, 74, 224],
  'brand-ink': [90, 55, 199],
  ok: [5, 112, 94],
  warn: [138, 86, 0],
  crit: [180, 44, 40],
};

export const DARK_PALETTE: Record<Token, Rgb> = {
  paper: [11, 11, 17],
  surface: [21, 20, 28],
  'surface-2': [16, 16, 25],
  rail: [14, 13, 21],
  ink: [236, 235, 243],
  'ink-2': [158, 157, 174],
  'ink-3': [138, 137, 155],
  line: [35, 34, 49],
  'line-2': [45, 44, 61],
  brand: [155, 125, 245],
  'brand-ink': [178, 155, 248],
  ok: [43, 183, 158],
  warn: [214, 154, 42],
  crit: [228, 117, 111],
};

/**
 * Two colours derived per palette: `on-accent`, the label on a brand, ok, warn or crit fill (white on the
 * light palette's deep fills, the page's near-black on the dark palette's light ones), and `control`, the
 * boundary of an input or a secondary button (3:1 against the surfaces, where `line-2` only divides).
 */
export const DERIVED = ['on-accent', 'control'] as const;
export type Derived = (typeof DERIVED)[number];

export const LIGHT_DERIVED: Record<Derived, Rgb> = {
  'on-accent': [255, 255, 255],
  control: [132, 131, 148],
};

export const DARK_DERIVED: Record<Derived, Rgb> = {
  'on-accent': DARK_PALETTE.paper,
  control: [104, 103, 122],
};

function declarations(palette: Record<Token, Rgb>, derived: Record<Derived, Rgb>): string {
  return [...TOKENS.map((token) => [token, palette[token]] as const), ...DERIVED.map((d) => [d, derived[d]] as const)]
    .map(([name, rgb]) => `--${name}: ${rgb.join(' ')};`)
    .join(' ');
}

/** The token variables for both palettes; the dark set applies under html.dark. */
export function paletteCss(): string {
  return `:root { ${declarations(LIGHT_PALETTE, LIGHT_DERIVED)} color-scheme: light; }\n:root.dark { ${declarations(DARK_PALETTE, DARK_DERIVED)} color-scheme: dark; }\n`;
}
