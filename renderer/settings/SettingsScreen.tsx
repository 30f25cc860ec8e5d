import { ArrowLeft } from 'lucide-react';
import { ThemeSegment } from '../core/theme/ThemeSegment';
import styles from './SettingsScreen.module.css';
import { SETTINGS_TABS } from './settingsTabs';

export function SettingsScreen({ initialTab, onBack }: { initialTab: string; onBack: () => void }) {
  const tab = SETTINGS_TABS.find((t) => t.id === initialTab) ?? SETTINGS_TABS[0];
  return (
    <div className={styles.screen}>
      <button type="button" className={styles.back} onClick={onBack}>
        <ArrowLeft size={16} aria-hidden />
        채팅으로 돌아가기
      </button>
      <h2 className={styles.title}>설정</h2>
      <p className={styles.text}>‘{tab.label}’ 설정은 아직 준비 중이에요. 지금은 화면 테마만 바꿀 수 있어요.</p>
      <section className={styles.section} aria-label="화면">
        <h3 className={styles.heading}>화면</h3>
        <ThemeSegment />
      </section>
    </div>
  );
}
