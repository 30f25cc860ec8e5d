import { LoaderCircle, Plus, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { countBadge } from './format';
import { renameCommit, TAB_TITLE_MAX, type RoomTab } from './roomTabs';
import styles from './rooms.module.css';

export interface RoomTabsBarProps {
  tabs: readonly RoomTab[];
  openId: string;
  canCreate: boolean;
  creating: boolean;
  /** The room list's record of a tab's conversation, when it has one. */
  liveState: (id: string) => { isWorking: boolean; pendingApprovalCount: number } | undefined;
  onOpen: (id: string) => void;
  onRename: (id: string, title: string) => void;
  onClose: (tab: RoomTab) => void;
  onCreate: () => void;
}

function TabTitleEditor({ title, onDone }: { title: string; onDone: (value: string | null) => void }) {
  const [draft, setDraft] = useState(title);
  const done = useRef(false);
  const finish = (value: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(value);
  };
  return (
    <input
      className={styles.tabEdit}
      autoFocus
      aria-label="탭 이름"
      maxLength={TAB_TITLE_MAX}
      value={draft}
      onChange={(e) => setDraft(e.target.value)}
      onClick={(e) => e.stopPropagation()}
      onBlur={() => finish(renameCommit(draft, title))}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && !e.nativeEvent.isComposing && e.keyCode !== 229) {
          e.preventDefault();
          finish(renameCommit(draft, title));
        } else if (e.key === 'Escape') {
          e.preventDefault();
          finish(null);
        }
      }}
    />
  );
}

export function RoomTabsBar(props: RoomTabsBarProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const active = useRef<HTMLLIElement>(null);
  useEffect(() => {
    active.current?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }, [props.openId]);
  return (
    <nav className={styles.tabsBar} aria-label="대화 탭" data-room-tabs data-scroll-x>
      <ul className={styles.tabList}>
        {props.tabs.map((tab) => {
          const title = tab.title || '새 탭';
          const live = props.liveState(tab.id);
          const working = live ? live.isWorking : tab.isWorking === true;
          const pending = live ? live.pendingApprovalCount : (tab.pendingApprovalCount ?? 0);
          const isActive = tab.id === props.openId;
          // The tab and its close button are siblings: a button never holds another control.
          return (
            <li
              key={tab.id}
              ref={isActive ? active : undefined}
              className={`${styles.roomTab} ${isActive ? styles.roomTabActive : ''}`}
            >
              {editing === tab.id ? (
                <TabTitleEditor
                  title={tab.title}
                  onDone={(value) => {
                    setEditing(null);
                    if (value !== null) props.onRename(tab.id, value);
                  }}
                />
              ) : (
                <button
                  type="button"
                  className={styles.roomTabButton}
                  aria-current={isActive ? 'page' : undefined}
                  title={`${title} · 더블클릭해 이름 바꾸기`}
                  data-room-tab={tab.id}
                  onClick={() => props.onOpen(tab.id)}
                  onDoubleClick={() => setEditing(tab.id)}
                  onKeyDown={(e) => {
                    if (e.key === 'F2') {
                      e.preventDefault();
                      setEditing(tab.id);
                    }
                  }}
                >
                  {working && (
                    <span className={`${styles.tabDot} ${styles.tabDotWorking}`} title="작업 중" aria-label="작업 중" />
                  )}
                  <bdi className={styles.roomTabTitle}>{title}</bdi>
                  {pending > 0 && (
                    <span className={`${styles.badge} ${styles.pendingBadge}`} title={`승인 대기 ${pending}건`}>
                      {countBadge(pending)}
                    </span>
                  )}
                </button>
              )}
              {!tab.isRoot && (
                <button
                  type="button"
                  className={styles.tabClose}
                  title="탭 닫기"
                  aria-label={`${title} 탭 닫기`}
                  onClick={() => props.onClose(tab)}
                >
                  <X size={12} aria-hidden />
                </button>
              )}
            </li>
          );
        })}
      </ul>
      {props.canCreate && (
        <button type="button" className={styles.newTab} disabled={props.creating} onClick={props.onCreate}>
          {props.creating ? <LoaderCircle size={13} className="spin" aria-hidden /> : <Plus size={13} aria-hidden />} 새
          탭
        </button>
      )}
    </nav>
  );
}
