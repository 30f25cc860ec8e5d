import { describe, expect, it } from 'vitest';
import { contrastRatio } from '../../core/theme/contrast';
import { MAX_COLOURED_LENGTH, normalizeLanguage, TOKEN_COLOR, tokenize, type Token } from './tokenize';

const classed = (tokens: Token[]) => tokens.filter((token) => token.c).map((token) => [token.c, token.v]);
const joined = (tokens: Token[]) => tokens.map((token) => token.v).join('');

describe('normalizeLanguage', () => {
  it.each([
    ['tsx', 'js'],
    ['JSON', 'js'],
    ['language-PY', 'python'],
    ['kotlin', 'java'],
    ['dockerfile', 'bash'],
    ['toml', 'yaml'],
    ['objectivec', 'c'],
    ['svg', 'xml'],
    ['HTML', 'xml'],
    ['md', 'markdown'],
    ['haskell', 'plain'],
    ['constructor', 'plain'],
    ['', 'plain'],
    [null, 'plain'],
    [undefined, 'plain'],
  ])('%s gives %s', (name, expected) => {
    expect(normalizeLanguage(name)).toBe(expected);
  });
});

describe('tokenize classes', () => {
  it.each<[string, string, string, (string | null)[][]]>([
    [
      'js keywords also serve tsx',
      'tsx',
      'const x = await f()',
      [
        ['kw', 'const'],
        ['kw', 'await'],
        ['fn', 'f'],
      ],
    ],
    ['#private in js is not a comment', 'js', '#private', [['kw', 'private']]],
    [
      '# starts a comment in python',
      'python',
      'x = 1 # note\ny',
      [
        ['num', '1'],
        ['com', '# note'],
      ],
    ],
    [
      'sql keywords ignore case',
      'sql',
      'SELECT Select select',
      [
        ['kw', 'SELECT'],
        ['kw', 'Select'],
        ['kw', 'select'],
      ],
    ],
    ['sql line comment', 'sql', 'a -- b\nc', [['com', '-- b']]],
    ['If in js is a type-like name', 'js', 'If', [['type', 'If']]],
    ['lower-case hex is one number', 'js', '0x1f', [['num', '0x1f']]],
    ['upper-case hex breaks in js', 'js', '0x1F', []],
    ['upper-case hex is one number in sql', 'sql', '0x1F', [['num', '0x1F']]],
    ['decimal with fraction and exponent', 'go', '1_000.5e-3', [['num', '1_000.5e-3']]],
    ['digits glued to letters are no number', 'js', '123abc', []],
    ['called name', 'python', 'print(x)', [['fn', 'print']]],
    ['type-like name', 'java', 'HttpClient A', [['type', 'HttpClient']]],
    [
      'strings with escapes',
      'js',
      `'it\\'s' "a\\"b"`,
      [
        ['str', `'it\\'s'`],
        ['str', '"a\\"b"'],
      ],
    ],
    ['back-quoted strings span lines in js', 'js', '`a\nb`', [['str', '`a\nb`']]],
    ['block comment spans lines', 'c', 'a /* b\nc */ d', [['com', '/* b\nc */']]],
    ['python triple quotes span lines', 'python', '"""a\nb""" x', [['str', '"""a\nb"""']]],
    ['ruby hash comment, no slash comment', 'ruby', '# a\n// b', [['com', '# a']]],
    ['css keyword', 'css', 'color: red !important;', [['kw', 'important']]],
    [
      'prisma keywords',
      'prisma',
      'model User {',
      [
        ['kw', 'model'],
        ['type', 'User'],
      ],
    ],
    [
      'xml tags, attributes, strings and comments',
      'html',
      '<a href="x" data-y=\'1\'><!-- c --></a>',
      [
        ['tag', '<a'],
        ['attr', ' href'],
        ['str', '"x"'],
        ['attr', ' data-y'],
        ['str', "'1'"],
        ['com', '<!-- c -->'],
        ['tag', '</a'],
      ],
    ],
  ])('%s', (_name, language, text, expected) => {
    const tokens = tokenize(text, language);
    expect(classed(tokens)).toEqual(expected);
    expect(joined(tokens)).toBe(text);
  });

  it('never lets an unterminated quote swallow the following lines', () => {
    const tokens = tokenize('a = "open\nb = "ok"\nc = \'x', 'js');
    expect(classed(tokens)).toEqual([['str', '"ok"']]);
  });

  it('runs an unclosed comment, "<!--" or triple quote to the end as one token', () => {
    expect(tokenize('x /* a /* b', 'js').at(-1)).toEqual({ c: 'com', v: '/* a /* b' });
    expect(tokenize('<p><!-- a <!-- b', 'xml').at(-1)).toEqual({ c: 'com', v: '<!-- a <!-- b' });
    expect(tokenize("x = '''a\nb", 'python').at(-1)).toEqual({ c: 'str', v: "'''a\nb" });
  });

  it('shows plain, markdown, unknown and over-long texts as one uncoloured run', () => {
    const long = 'const a = 1;\n'.repeat(Math.ceil((MAX_COLOURED_LENGTH + 1) / 13)).slice(0, MAX_COLOURED_LENGTH + 1);
    for (const [text, language] of [
      ['const a', 'haskell'],
      ['# title', 'markdown'],
      ['const a', undefined],
      [long, 'js'],
    ] as const) {
      expect(tokenize(text, language)).toEqual([{ c: null, v: text }]);
    }
  });
});

describe('joined tokens equal the input', () => {
  const LANGUAGES = [
    'js',
    'python',
    'go',
    'rust',
    'java',
    'swift',
    'bash',
    'sql',
    'css',
    'prisma',
    'yaml',
    'ruby',
    'php',
    'c',
    'xml',
    'markdown',
    'plain',
  ];
  const PIECES = [
    '/*',
    '*/',
    '//',
    '#',
    '--',
    '"',
    "'",
    '`',
    '"""',
    "'''",
    '\\',
    '\n',
    '\r\n',
    ' ',
    '\t',
    '<',
    '</',
    '<!--',
    '-->',
    '=',
    '(',
    ')',
    '0x1f',
    '0X1F',
    '1.5e+3',
    '12_3',
    '.',
    'e',
    'If',
    'const',
    'SELECT',
    'name',
    '$x',
    '_a',
    'ß',
    '한글',
    '😀',
    ':',
    'a:b',
    'x-y',
  ];

  // A small deterministic generator so that a failure can be replayed.
  function random(seed: number) {
    let state = seed;
    return () => {
      state = (state * 1103515245 + 12345) & 0x7fffffff;
      return state / 0x7fffffff;
    };
  }

  it('for random texts of every language class', () => {
    const next = random(42);
    for (let round = 0; round < 400; round++) {
      const length = Math.floor(next() * 40);
      let text = '';
      for (let k = 0; k < length; k++) text += PIECES[Math.floor(next() * PIECES.length)];
      const language = LANGUAGES[round % LANGUAGES.length];
      const tokens = tokenize(text, language);
      expect(joined(tokens), `${language}: ${JSON.stringify(text)}`).toBe(text);
      expect(tokens.every((token) => token.v.length > 0)).toBe(true);
    }
  });
});

describe('code colours', () => {
  const rgb = (hex: string) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)) as [number, number, number];
  // The code frame keeps its own dark background in both themes.
  it.each(Object.entries(TOKEN_COLOR))('%s reads at 4.5:1 on the code background', (_kind, colour) => {
    expect(contrastRatio(rgb(colour), rgb('#1e1e2e'))).toBeGreaterThanOrEqual(4.5);
  });
});
