import { afterEach, describe, expect, it, vi } from 'vitest';
import { bootDocument } from './boot';

// What the document's head script decides before the first paint (the page runs this function inline).
interface Page {
  storage?: Record<string, string>;
  systemDark?: boolean;
  storageThrows?: boolean;
}

function boot({ storage = {}, systemDark = false, storageThrows = false }: Page, now = 0) {
  for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
  if (storageThrows) {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
  }
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: systemDark && query.includes('dark') }));
  bootDocument(document, now);
  const root = document.documentElement;
  return {
    face: root.getAttribute('data-boot'),
    dark: root.classList.contains('dark'),
    phase: root.style.getPropertyValue('--spin-phase'),
  };
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  localStorage.clear();
  const root = document.documentElement;
  root.removeAttribute('data-boot');
  root.removeAttribute('style');
  root.classList.remove('dark');
});

describe('the document face', () => {
  it.each([
    ['no sign-in stored', {}, 'login', false],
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
    expect(boot(page)).toMatchObject({ face, dark });
  });

  it("anchors the spinner to the page's clock", () => {
    expect(boot({}, 2000).phase).toBe('-200ms');
  });
});
