import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyThemeAtBoot, isDarkPalette, parseThemePreference, storeThemePreference } from './theme';
import { DARK_PALETTE, LIGHT_PALETTE, TOKENS, paletteCss } from './palette';

function fakeScheme(dark: boolean) {
  const listeners: (() => void)[] = [];
  const query = {
    matches: dark,
    addEventListener: (_: string, fn: () => void) => listeners.push(fn),
  };
  vi.stubGlobal('matchMedia', () => query);
  return {
    change(next: boolean) {
      query.matches = next;
      listeners.forEach((fn) => fn());
    },
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
  document.documentElement.classList.remove('dark');
});

describe('theme', () => {
  it.each([
    ['dark', false, true],
    ['light', true, false],
    ['system', true, true],
    ['system', false, false],
  ] as const)('preference %s with a dark OS = %s is dark: %s', (preference, os, dark) => {
    expect(isDarkPalette(preference, os)).toBe(dark);
  });

  it('reads unknown or missing preferences as "system"', () => {
    expect(parseThemePreference(null)).toBe('system');
    expect(parseThemePreference('sepia')).toBe('system');
  });

  it('applies at boot and follows the OS only while the preference is "system"', () => {
    const scheme = fakeScheme(false);
    applyThemeAtBoot();
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    scheme.change(true);
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    storeThemePreference('light');
    expect(localStorage.getItem('theme')).toBe('light');
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    scheme.change(true);
    expect(document.documentElement.classList.contains('dark')).toBe(false);
  });

  it('survives storage that throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    fakeScheme(true);
    expect(() => applyThemeAtBoot()).not.toThrow();
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    vi.restoreAllMocks();
  });

  it('declares every token for both palettes', () => {
    const css = paletteCss();
    for (const token of TOKENS) {
      expect(css).toContain(`--${token}: ${LIGHT_PALETTE[token].join(' ')};`);
      expect(css).toContain(`--${token}: ${DARK_PALETTE[token].join(' ')};`);
    }
  });
});
