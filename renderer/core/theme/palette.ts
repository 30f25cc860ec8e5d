// The fourteen colour tokens as RGB triples; screens use them as
// rgb(var(--token) / alpha). Besides these only white, black and a few fixed
// colours (login screen, error panel) appear.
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
  'ink-2': [104, 103, 122],
  'ink-3': [156, 155, 171],
  line: [236, 235, 241],
  'line-2': [225, 224, 234],
  brand: [110, 74, 224],
  'brand-ink': [90, 55, 199],
  ok: [14, 158, 134],
  warn: [183, 121, 8],
  crit: [210, 84, 78],
};

export const DARK_PALETTE: Record<Token, Rgb> = {
  paper: [11, 11, 17],
  surface: [21, 20, 28],
  'surface-2': [16, 16, 25],
  rail: [14, 13, 21],
  ink: [236, 235, 243],
  'ink-2': [158, 157, 174],
  'ink-3': [108, 107, 124],
  line: [35, 34, 49],
  'line-2': [45, 44, 61],
  brand: [155, 125, 245],
  'brand-ink': [178, 155, 248],
  ok: [43, 183, 158],
  warn: [214, 154, 42],
  crit: [228, 117, 111],
};

function declarations(palette: Record<Token, Rgb>): string {
  return TOKENS.map((token) => `--${token}: ${palette[token].join(' ')};`).join(' ');
}

/** The token variables for both palettes; the dark set applies under html.dark. */
export function paletteCss(): string {
  return `:root { ${declarations(LIGHT_PALETTE)} color-scheme: light; }\n:root.dark { ${declarations(DARK_PALETTE)} color-scheme: dark; }\n`;
}
