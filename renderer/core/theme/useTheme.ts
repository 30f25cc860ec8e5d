import { useCallback, useEffect, useState } from 'react';
import { followSystemScheme, readThemePreference, storeThemePreference, type ThemePreference } from './theme';

export function useTheme(): { theme: ThemePreference; setTheme: (theme: ThemePreference) => void } {
  const [theme, setThemeState] = useState<ThemePreference>('system');

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the stored value is taken after the first draw
    setThemeState(readThemePreference());
    followSystemScheme();
  }, []);

  const setTheme = useCallback((next: ThemePreference) => {
    storeThemePreference(next);
    setThemeState(next);
  }, []);

  return { theme, setTheme };
}
