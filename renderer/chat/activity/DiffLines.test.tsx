import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { expect, it } from 'vitest';
import { DiffLines, withVisibleControls } from './DiffLines';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

it.each([
  ['plain', 'const a = 1;', ['const a = 1;']],
  ['a reversal in a comment', 'ok = 1 // \u202e} ;', ['ok = 1 // ', { code: 'U+202E' }, '} ;']],
  [
    'isolates and a zero-width space',
    '\u2066a\u2069\u200b',
    [{ code: 'U+2066' }, 'a', { code: 'U+2069' }, { code: 'U+200B' }],
  ],
])('shows hidden controls of a diff line by code point: %s', (_case, text, parts) => {
  expect(withVisibleControls(text)).toEqual(parts);
});

it('draws a diff line without the control characters themselves', () => {
  const host = document.createElement('div');
  const root = createRoot(host);
  act(() => root.render(<DiffLines lines={[{ t: '+', v: 'if (admin) { \u202e// }' }]} />));
  expect(host.textContent).toBe('+if (admin) { U+202E// }');
  act(() => root.unmount());
});
