import { spinPhase } from '../layout/spinPhase';
import { readToken } from '../session/token';
import { applyTheme, readThemePreference } from '../theme/theme';

// The face the interface starts with: a stored sign-in is checked behind the loading face, while with none
// the check makes no request and the login screen is the answer.
export type BootFace = 'login' | 'loading';

export function initialFace(): BootFace {
  return readToken() ? 'loading' : 'login';
}

/**
 * Built into the document's head and run before anything paints: the document then shows the face and the
 * palette the interface will start with, so its first paint is already the right screen.
 */
export function bootDocument(doc: Document, now: number): void {
  const root = doc.documentElement;
  root.setAttribute('data-boot', initialFace());
  root.style.setProperty('--spin-phase', spinPhase(now));
  try {
    applyTheme(readThemePreference());
  } catch {
    // the light palette stays; the interface applies the theme again
  }
}
