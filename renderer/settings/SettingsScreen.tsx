import { ArrowLeft } from 'lucide-react';
import { ThemeSegment } from '../core/theme/ThemeSegment';
import { SETTINGS_TABS } from './settingsTabs';

export function SettingsScreen({ initialTab, onBack }: { initialTab: string; onBack: () => void }) {
  const tab = SETTINGS_TABS.find((t) => t.id === initialTab) ?? SETTINGS_TABS[0];
  return (
    <div className="settings-placeholder">
      <button type="button" className="settings-placeholder__back" onClick={onBack}>
        <ArrowLeft size={16} aria-hidden />
        채팅으로 돌아가기
      </button>
      <h2 className="settings-placeholder__title">설정</h2>
      <p className="settings-placeholder__text">
        ‘{tab.label}’ 설정은 아직 준비 중이에요. 지금은 화면 테마만 바꿀 수 있어요.
      </p>
      <section className="settings-placeholder__section" aria-label="화면">
        <h3 className="settings-placeholder__heading">화면</h3>
        <ThemeSegment />
      </section>
    </div>
  );
}
