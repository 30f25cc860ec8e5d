import { Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import type { ThemePreference } from './theme';
import { useTheme } from './useTheme';

const CHOICES: { value: ThemePreference; label: string; Icon: LucideIcon }[] = [
  { value: 'system', label: '시스템', Icon: Monitor },
  { value: 'light', label: '라이트', Icon: Sun },
  { value: 'dark', label: '다크', Icon: Moon },
];

export function ThemeSegment() {
  const { theme, setTheme } = useTheme();
  return (
    <div className="theme-segment" role="group" aria-label="화면 테마">
      {CHOICES.map(({ value, label, Icon }) => (
        <button
          key={value}
          type="button"
          className={theme === value ? 'theme-segment__item is-active' : 'theme-segment__item'}
          aria-pressed={theme === value}
          onClick={() => setTheme(value)}
        >
          <Icon size={15} strokeWidth={1.8} aria-hidden />
          {label}
        </button>
      ))}
    </div>
  );
}
