import { PanelRight, Plus, Settings } from 'lucide-react';
import type { ReactNode } from 'react';
import type { Conversation } from '../../core/stores/conversationRecord';
import { countBadge } from './format';
import styles from './rooms.module.css';

export interface RoomHeaderProps {
  conversation: Conversation;
  connected: boolean;
  /** Shown for a tabbed room with loaded, creatable tabs, fewer than two. */
  showNewTab: boolean;
  creatingTab: boolean;
  onCreateTab: () => void;
  /** The panel toggle, only on wide windows. */
  panelToggle: { open: boolean; activeTaskCount: number; onToggle: () => void } | null;
  membersMenu?: ReactNode;
  onOpenRuntime?: () => void;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export function RoomHeader(props: RoomHeaderProps) {
  const { conversation: c } = props;
  const vane = c.vane;
  const teamId = vane?.teamId;
  return (
    <header className={styles.header} data-room-header>
      <span
        className={`${styles.connDot} ${props.connected ? styles.connDotOn : ''}`}
        data-connected={props.connected}
        aria-hidden
      />
      <div className={styles.headText}>
        <div className={styles.headLine}>
          <bdi className={styles.headName}>{c.name || '대화'}</bdi>
          {c.isVane && <bdi className={styles.chip}>{text(vane?.name) || 'AI 바네'}</bdi>}
          {c.isVane && teamId && (
            <span className={`${styles.chip} ${styles.chipTeam}`}>팀 · {text(vane?.teamName) || '팀 공유'}</span>
          )}
        </div>
        <span className={styles.headSub}>{props.connected ? '연결됨' : '연결 중...'}</span>
      </div>
      {props.showNewTab && (
        <button
          type="button"
          className={styles.headButton}
          title="새 탭 — 이 방 설정을 물려받아 대화를 나눠 써요"
          aria-label="새 탭"
          disabled={props.creatingTab}
          onClick={props.onCreateTab}
        >
          <Plus size={17} />
        </button>
      )}
      {props.panelToggle && (
        <button
          type="button"
          className={`${styles.headButton} ${props.panelToggle.open ? styles.headButtonActive : ''}`}
          title="이 방의 작업·자료"
          aria-pressed={props.panelToggle.open}
          onClick={props.panelToggle.onToggle}
        >
          <PanelRight size={17} />
          {!props.panelToggle.open && props.panelToggle.activeTaskCount > 0 && (
            <span className={styles.headBadge}>{countBadge(props.panelToggle.activeTaskCount)}</span>
          )}
        </button>
      )}
      {props.membersMenu}
      {c.isVane && props.onOpenRuntime && (
        <button type="button" className={styles.headButton} title="AI 바네 설정" onClick={props.onOpenRuntime}>
          <Settings size={17} />
        </button>
      )}
    </header>
  );
}
