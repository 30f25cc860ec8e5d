import { describe, expect, it } from 'vitest';
import { checkStylesheet } from './check-styles.js';

const lines = (css: string) => checkStylesheet(css).map((p) => p.line);

describe('area stylesheet check', () => {
  it.each([
    ['a kit class', '.primary {\n  color: #f00;\n}', [1, 2]],
    ['a kit class in a group or with a state', '.button,\n.tile,\n.dialog:hover {\n  opacity: 1;\n}', [1, 3]],
    ['a kit class after another selector', '.card .dialog {\n  gap: 4px;\n}', [1]],
    ['own classes named like kit ones', '.primaryText {\n  margin: 0;\n}\n.buttons {\n  gap: 4px;\n}', []],
    ['literal colours', '.a {\n  color: #fff;\n  background: rgb(0 0 0 / 0.4);\n  border-color: white;\n}', [2, 3, 4]],
    [
      'palette variables, keywords and shadows',
      '.a {\n  color: rgb(var(--ink));\n  white-space: nowrap;\n  box-shadow: 0 1px 2px rgb(0 0 0 / 0.2);\n}',
      [],
    ],
    [
      'a rule marked as fixed colours',
      '/* fixed colours: the code scheme */\n.code {\n  color: #cdd6f4;\n}\n.b {\n  color: #000;\n}',
      [6],
    ],
    ['colours inside comments', '.a {\n  /* was #fff */\n  color: rgb(var(--ink));\n}', []],
  ])('%s', (_what, css, expected) => {
    expect(lines(css)).toEqual(expected);
  });
});
