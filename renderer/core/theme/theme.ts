import { storage } from '../storage';

export type ThemePreference = 'system' | 'light' | 'dark';

const DARK_QUERY = '(prefers-color-scheme: dark)';

export function parseThemePreference(value: string | null): ThemePreference {
  return value === 'light' || value === 'dark' ? value : 'system';
}

export function readThemePreference(): ThemePreference {
  return parseThemePreference(storage.theme.get());
}

export function isDarkPalette(preference: ThemePreference, systemDark: boolean): boolean {
  return preference === 'dark' || (preference === 'system' && systemDark);
}

function darkQuery(): MediaQueryList | null {
  try {
    return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_QUERY) : null;
  } catch {
    return null;
  }
}

export function applyTheme(preference: ThemePreference): void {
  const dark = isDarkPalette(preference, darkQuery()?.matches ?? false);
  document.documentElement.classList.toggle('dark', dark);
}

let followingSystem = false;

/** While the stored preference is "system", the palette follows the OS as it changes. */
export function followSystemScheme(): void {
  if (followingSystem) return;
  const query = darkQuery();
  if (!query) return;
  followingSystem = true;
  query.addEventListener('change', () => {
    if (readThemePreference() === 'system') applyTheme('system');
  });
}

export function applyThemeAtBoot(): void {
  try {
    applyTheme(readThemePreference());
    followSystemScheme();
  } catch {
    // theme failures leave the default palette
  }
}

export function storeThemePreference(preference: ThemePreference): void {
  storage.theme.set(preference);
  applyTheme(preference);
}
