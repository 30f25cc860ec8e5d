// @vitest-environment node
import { JSDOM } from 'jsdom';
import { beforeAll, describe, expect, it } from 'vitest';
import { bootScript } from './boot-document';

// The head script as it is built into the page, run the way the page runs it: a classic script in a window
// of its own, nothing imported.
let script: string;

beforeAll(async () => {
  script = await bootScript();
});

interface Page {
  storage?: Record<string, string>;
  systemDark?: boolean;
  storageThrows?: boolean;
  now?: number;
}

function runInPage({ storage = {}, systemDark = false, storageThrows = false, now = 0 }: Page) {
  const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
    url: 'http://127.0.0.1/',
    runScripts: 'outside-only',
  });
  const win = dom.window;
  for (const [key, value] of Object.entries(storage)) win.localStorage.setItem(key, value);
  if (storageThrows) {
    Object.defineProperty(win, 'localStorage', {
      get() {
        throw new win.DOMException('denied', 'SecurityError');
      },
    });
  }
  win.matchMedia = ((query: string) => ({ matches: systemDark && query.includes('dark') })) as typeof win.matchMedia;
  win.performance.now = () => now;
  win.eval(script);
  const root = win.document.documentElement;
  return {
    face: root.getAttribute('data-boot'),
    dark: root.classList.contains('dark'),
    phase: root.style.getPropertyValue('--spin-phase'),
  };
}

describe('the document head script', () => {
  it.each([
    ['no sign-in stored', { storage: {} }, 'login', false],
    ['an empty token', { storage: { authToken: '' } }, 'login', false],
    ['a stored token', { storage: { authToken: 't-1' } }, 'loading', false],
    ['stored dark', { storage: { theme: 'dark' } }, 'login', true],
    [
      'stored light on a dark system',
      { storage: { authToken: 't-1', theme: 'light' }, systemDark: true },
      'loading',
      false,
    ],
    ['no preference on a dark system', { systemDark: true }, 'login', true],
    ['storage that cannot be read', { storageThrows: true, systemDark: true }, 'login', true],
  ])('%s: face %s, dark %s', (_name, page: Page, face, dark) => {
    expect(runInPage(page)).toMatchObject({ face, dark });
  });

  it("anchors the spinner to the page's clock", () => {
    expect(runInPage({ now: 2000 }).phase).toBe('-200ms');
  });
});
