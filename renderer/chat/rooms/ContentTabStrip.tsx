import { ListTodo, MessageSquare, X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import type { ContentTab } from './contentTabs';
import styles from './rooms.module.css';

export interface ContentTabStripProps {
  tabs: readonly ContentTab[];
  active: string;
  onActivate: (id: string) => void;
  onClose: (id: string) => void;
}

const STATUS_CLASS: Record<string, string | undefined> = {
  new: styles['status-new'],
  approval_required: styles['status-approval_required'],
  processing: styles['status-processing'],
  completed: styles['status-completed'],
};

export function ContentTabStrip({ tabs, active, onActivate, onClose }: ContentTabStripProps) {
  const strip = useRef<HTMLElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => {
      const el = strip.current?.querySelector<HTMLElement>(`[data-content-tab="${CSS.escape(active)}"]`);
      el?.scrollIntoView?.({ block: 'nearest', inline: 'center' });
    }, 50);
    return () => clearTimeout(timer);
  }, [active]);
  if (tabs.length <= 1) return null;
  return (
    <nav className={styles.strip} ref={strip} aria-label="내용 탭" data-scroll-x>
      <ul className={styles.tabList}>
        {tabs.map((tab) => (
          <li
            key={tab.id}
            data-content-tab={tab.id}
            className={`${styles.contentTab} ${tab.id === active ? styles.contentTabActive : ''}`}
          >
            <button
              type="button"
              className={styles.contentTabButton}
              aria-current={tab.id === active ? 'page' : undefined}
              onClick={() => onActivate(tab.id)}
            >
              {tab.type === 'task' ? <ListTodo size={13} aria-hidden /> : <MessageSquare size={13} aria-hidden />}
              <bdi className={styles.contentTabTitle}>{tab.title}</bdi>
              <span className={`${styles.statusDot} ${(tab.status && STATUS_CLASS[tab.status]) || ''}`} aria-hidden />
            </button>
            {tab.type === 'task' && (
              <button
                type="button"
                className={styles.contentTabClose}
                aria-label={`${tab.title} 닫기`}
                onClick={() => onClose(tab.id)}
              >
                <X size={12} aria-hidden />
              </button>
            )}
          </li>
        ))}
      </ul>
    </nav>
  );
}
