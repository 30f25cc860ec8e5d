import { ArrowLeft } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { Placeholder } from '../core/layout/Placeholder';
import { ThemeSegment } from '../core/theme/ThemeSegment';
import { AppTab, ProfileTab, VaneTab } from './agents';
import { BlockedUsersTab } from './blocking';
import { DataSourcesTab } from './dataSources';
import styles from './SettingsScreen.module.css';
import { SETTINGS_TABS, isSettingsTab, type SettingsTabId } from './tabs';
import { CapabilitiesTab, TeamTab } from './teams';
import { AccountDeletionCard, AccountVault } from './vault';

const GROUPS = [...new Set(SETTINGS_TABS.map((t) => t.group))];

export function SettingsScreen({ initialTab, onBack }: { initialTab: string; onBack: () => void }) {
  const [tab, setTab] = useState<SettingsTabId>(isSettingsTab(initialTab) ? initialTab : 'vane');
  return (
    <div className={styles.screen}>
      <header className={styles.header}>
        <button type="button" className={styles.back} onClick={onBack}>
          <ArrowLeft size={16} aria-hidden />
          뒤로
        </button>
        <h2 className={styles.title}>설정</h2>
      </header>
      <div className={styles.body}>
        <nav className={styles.tabs} aria-label="설정 탭">
          {GROUPS.map((group) => (
            <div key={group} className={styles.group}>
              <div className={styles.heading}>{group}</div>
              {SETTINGS_TABS.filter((t) => t.group === group).map((t) => (
                <button
                  key={t.id}
                  type="button"
                  className={t.id === tab ? styles.tabOn : styles.tab}
                  aria-current={t.id === tab ? 'page' : undefined}
                  onClick={() => setTab(t.id)}
                >
                  {t.label}
                </button>
              ))}
            </div>
          ))}
          <section className={styles.group} aria-label="화면">
            <div className={styles.heading}>화면</div>
            <ThemeSegment />
          </section>
        </nav>
        <main className={styles.content}>
          <TabContent tab={tab} onOpenTab={(id) => isSettingsTab(id) && setTab(id)} />
        </main>
      </div>
    </div>
  );
}

function TabContent({ tab, onOpenTab }: { tab: SettingsTabId; onOpenTab: (id: string) => void }): ReactNode {
  switch (tab) {
    case 'vane':
      return <VaneTab onOpenTab={onOpenTab} />;
    case 'capabilities':
      return <CapabilitiesTab />;
    case 'mcp':
      return <DataSourcesTab />;
    case 'team':
      return <TeamTab />;
    case 'profile':
      return <ProfileTab deletionCard={<AccountDeletionCard />} />;
    case 'vault':
      return <AccountVault />;
    case 'blocks':
      return <BlockedUsersTab />;
    case 'billing':
      return (
        <Placeholder icon={null} title="결제·구독 관리">
          결제와 구독은 웹에서 관리할 수 있어요.
        </Placeholder>
      );
    case 'app':
      return <AppTab />;
  }
}
