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
  return (
    <div role="listitem" className={styles.item} ref={ref} data-row-key={item.id}>
      <div
        className={classes}
        data-room-row={item.id}
        aria-current={row.selected ? 'true' : undefined}
        onClick={() => props.onOpen(row)}
      >
        <button
          type="button"
          className={`${styles.grip} ${props.dragging ? styles.gripActive : ''}`}
          title="드래그하여 순서 변경"
          aria-label={`${item.name} 순서 변경`}
          aria-pressed={props.dragging}
          onClick={(e) => e.stopPropagation()}
          onPointerDown={(e) => props.onGripPointerDown(item.id, e)}
          onPointerMove={props.onGripPointerMove}
          onPointerUp={props.onGripPointerUp}
          onPointerCancel={props.onGripPointerUp}
          onKeyDown={(e) => props.onGripKeyDown(item.id, e)}
        >
          <GripVertical size={13} />
        </button>
        <Avatar item={item} />
        <div className={styles.body}>
          <div className={styles.line}>
            <bdi className={styles.name}>{item.name}</bdi>
            {row.hasTabs && row.working && <span className={`${styles.workingDot} ${styles.pulse}`} title="작업 중" />}
            {row.hasTabs && <span className={styles.tabChip}>탭 {row.tabCount}</span>}
            <span className={styles.time}>{row.lastMessageTime}</span>
          </div>
          <div className={styles.line}>
            <span className={styles.preview}>{toPreview(row.lastMessage)}</span>
            <PendingBadge count={row.pending} />
            <UnreadBadge count={row.unread} />
            {row.hasTabs && (
              <button
                type="button"
                className={styles.expand}
                title={row.expanded ? '탭 접기' : '탭 펼치기'}
                aria-expanded={row.expanded}
                onClick={(e) => {
                  e.stopPropagation();
                  props.onToggle(item.id, !row.expanded);
                }}
              >
                {row.expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
              </button>
            )}
          </div>
        </div>
      </div>
      {row.tabs.map((tab) => (
        <div
          key={tab.id}
          className={`${styles.tabRow} ${openId === tab.id ? styles.tabRowSelected : ''}`}
          data-tab-row={tab.id}
          onClick={() => props.onOpenTab(tab.id)}
        >
          <span
            className={`${styles.tabDot} ${tab.isWorking ? styles.tabDotWorking : ''}`}
            title={tab.isWorking ? '작업 중' : undefined}
          />
          <bdi className={styles.name}>{tab.name}</bdi>
          <PendingBadge count={tab.pendingApprovalCount} />
          <UnreadBadge count={tab.unreadCount} />
          <span className={styles.time}>{tab.lastMessageTime}</span>
        </div>
      ))}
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
  const tabsOpen = (p: RoomRowProps) => p.row.tabs.some((t) => t.id === p.openId);
  return (
    sameRow(a.row, b.row) &&
    a.dragging === b.dragging &&
    a.dropTarget === b.dropTarget &&
    tabsOpen(a) === tabsOpen(b) &&
    (!tabsOpen(a) || a.openId === b.openId) &&
    a.onOpen === b.onOpen &&
    a.ref === b.ref &&
    a.onGripKeyDown === b.onGripKeyDown
  );
});
