import { ChevronDown, ChevronRight, GripVertical, User, Users } from 'lucide-react';
import { memo } from 'react';
import { VaneAvatar } from '../../core/glyph/VaneAvatar';
import type { ChatListItem } from './chatListItem';
import { countBadge } from './format';
import { toPreview } from './preview';
import type { RoomRow } from './roomRows';
import styles from './rooms.module.css';

export interface RoomRowProps {
  row: RoomRow;
  /** Reports the row's height to the list's window. */
  ref?: (el: HTMLDivElement | null) => void;
  openId: string | null;
  dragging: boolean;
  dropTarget: boolean;
  onOpen: (row: RoomRow) => void;
  onOpenTab: (tabId: string) => void;
  onToggle: (rootId: string, expanded: boolean) => void;
  onGripPointerDown: (id: string, event: React.PointerEvent<HTMLButtonElement>) => void;
  onGripPointerMove: (event: React.PointerEvent<HTMLButtonElement>) => void;
  onGripPointerUp: (event: React.PointerEvent<HTMLButtonElement>) => void;
  onGripKeyDown: (id: string, event: React.KeyboardEvent<HTMLButtonElement>) => void;
  /** The one entry of the list that Tab reaches (a row or tab id). */
  tabStop: string | null;
}

function Avatar({ item }: { item: ChatListItem }) {
  if (item.type === 'vane') {
    return (
      <span className={styles.avatar}>
        <VaneAvatar size={36} rounded="full" />
        <span className={`${styles.avatarDot} ${styles.pulse}`} aria-hidden />
      </span>
    );
  }
  if (item.type === 'group') {
    return (
      <span className={styles.avatar}>
        <Users size={17} aria-hidden />
      </span>
    );
  }
  return (
    <span className={styles.avatar}>
      <User size={17} aria-hidden />
      <span className={styles.avatarDot} aria-hidden />
    </span>
  );
}

function PendingBadge({ count }: { count: number }) {
  if (count <= 0) return null;
  return (
    <span className={`${styles.badge} ${styles.pendingBadge}`} title={`승인 대기 ${count}건`}>
      {countBadge(count)}
    </span>
  );
}

function UnreadBadge({ count }: { count: number }) {
  return count > 0 ? <span className={styles.badge}>{countBadge(count)}</span> : null;
}

function RoomRowComponent({ ref, ...props }: RoomRowProps) {
  const { row, openId } = props;
  const { item } = row;
  const classes = [
    styles.row,
    row.selected && styles.rowSelected,
    props.dragging && styles.rowDragging,
    props.dropTarget && styles.rowDropTarget,
  ]
    .filter(Boolean)
    .join(' ');
  // The row's parts are siblings (grip, the row itself, the tabs toggle): no control holds another.
  // The list moves focus with the arrow keys; only its current entry is a tab stop.
  const stop = (key: string) => (props.tabStop === key ? 0 : -1);
  return (
    <div role="listitem" className={styles.item} ref={ref} data-row-key={item.id}>
      <div className={classes} data-room-row={item.id}>
        <button
          type="button"
          className={`${styles.grip} ${props.dragging ? styles.gripActive : ''}`}
          title="드래그하여 순서 변경"
          aria-label={`${item.name} 순서 변경`}
          aria-pressed={props.dragging}
          tabIndex={-1}
          data-row-part="grip"
          onClick={(e) => e.stopPropagation()}
          onPointerDown={(e) => props.onGripPointerDown(item.id, e)}
          onPointerMove={props.onGripPointerMove}
          onPointerUp={props.onGripPointerUp}
          onPointerCancel={props.onGripPointerUp}
          onKeyDown={(e) => props.onGripKeyDown(item.id, e)}
        >
          <GripVertical size={13} aria-hidden />
        </button>
        <button
          type="button"
          className={styles.rowMain}
          aria-current={row.selected ? 'true' : undefined}
          tabIndex={stop(item.id)}
          data-nav-key={item.id}
          data-row-part="main"
          onClick={() => props.onOpen(row)}
        >
          <Avatar item={item} />
          <span className={styles.body}>
            <span className={styles.line}>
              <bdi className={styles.name}>{item.name}</bdi>
              {row.hasTabs && row.working && (
                <span className={`${styles.workingDot} ${styles.pulse}`} title="작업 중" aria-label="작업 중" />
              )}
              {row.hasTabs && <span className={styles.tabChip}>탭 {row.tabCount}</span>}
              <span className={styles.time}>{row.lastMessageTime}</span>
            </span>
            <span className={styles.line}>
              <span className={styles.preview}>{toPreview(row.lastMessage)}</span>
              <PendingBadge count={row.pending} />
              <UnreadBadge count={row.unread} />
            </span>
          </span>
        </button>
        {row.hasTabs && (
          <button
            type="button"
            className={styles.expand}
            title={row.expanded ? '탭 접기' : '탭 펼치기'}
            aria-label={row.expanded ? '탭 접기' : '탭 펼치기'}
            aria-expanded={row.expanded}
            tabIndex={-1}
            data-row-part="toggle"
            onClick={() => props.onToggle(item.id, !row.expanded)}
          >
            {row.expanded ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
          </button>
        )}
      </div>
      {row.tabs.length > 0 && (
        <ul className={styles.tabRows} aria-label={`${item.name}의 탭`}>
          {row.tabs.map((tab) => (
            <li key={tab.id}>
              <button
                type="button"
                className={`${styles.tabRow} ${openId === tab.id ? styles.tabRowSelected : ''}`}
                aria-current={openId === tab.id ? 'true' : undefined}
                tabIndex={stop(tab.id)}
                data-tab-row={tab.id}
                data-nav-key={tab.id}
                data-row-part="main"
                onClick={() => props.onOpenTab(tab.id)}
              >
                <span
                  className={`${styles.tabDot} ${tab.isWorking ? styles.tabDotWorking : ''}`}
                  title={tab.isWorking ? '작업 중' : undefined}
                  aria-label={tab.isWorking ? '작업 중' : undefined}
                />
                <bdi className={styles.name}>{tab.name}</bdi>
                <PendingBadge count={tab.pendingApprovalCount} />
                <UnreadBadge count={tab.unreadCount} />
                <span className={styles.time}>{tab.lastMessageTime}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function sameRow(a: RoomRow, b: RoomRow): boolean {
  return (
    a.item === b.item &&
    a.expanded === b.expanded &&
    a.working === b.working &&
    a.pending === b.pending &&
    a.unread === b.unread &&
    a.lastMessage === b.lastMessage &&
    a.lastMessageTime === b.lastMessageTime &&
    a.selected === b.selected &&
    a.tabCount === b.tabCount &&
    a.tabs.length === b.tabs.length &&
    a.tabs.every((tab, i) => tab === b.tabs[i])
  );
}

/** A row re-draws only when what it shows changes: one room's flag toggles one row. */
export const RoomRowView = memo(RoomRowComponent, (a, b) => {
  const holdsStop = (p: RoomRowProps) =>
    p.tabStop === p.row.item.id ? p.tabStop : p.row.tabs.some((t) => t.id === p.tabStop) ? p.tabStop : null;
  const tabsOpen = (p: RoomRowProps) => p.row.tabs.some((t) => t.id === p.openId);
  return (
    sameRow(a.row, b.row) &&
    a.dragging === b.dragging &&
    a.dropTarget === b.dropTarget &&
    tabsOpen(a) === tabsOpen(b) &&
    (!tabsOpen(a) || a.openId === b.openId) &&
    a.onOpen === b.onOpen &&
    a.ref === b.ref &&
    a.onGripKeyDown === b.onGripKeyDown &&
    holdsStop(a) === holdsStop(b)
  );
});
