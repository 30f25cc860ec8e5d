import { Plus } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import type { RoomRow } from './roomRows';
import { RoomRowView } from './RoomRowView';
import styles from './rooms.module.css';

export type NewChatKind = 'people' | 'agent' | 'channel';

export interface RoomListProps {
  rows: readonly RoomRow[];
  openId: string | null;
  search: string;
  onSearch: (text: string) => void;
  onOpenRow: (row: RoomRow) => void;
  onOpenTab: (tabId: string) => void;
  onToggle: (rootId: string, expanded: boolean) => void;
  onMove: (moving: string, target: string) => void;
  onNewChat: (kind: NewChatKind) => void;
  /** The channel section, filled by the channels area. */
  channelSection?: ReactNode;
  /** Whether the channel section shows any channel (for the empty text). */
  channelsShown: boolean;
}

interface Drag {
  id: string;
  over: string;
  mode: 'pointer' | 'keyboard';
}

const MENU: { kind: NewChatKind; label: string; sub: string }[] = [
  { kind: 'people', label: '새 채팅방', sub: '1명 이상 초대하여 대화' },
  { kind: 'agent', label: 'AI 바네와 대화', sub: '새 주제로 대화 시작' },
  { kind: 'channel', label: '채널 만들기', sub: '외부 문의를 받는 공개 링크 채널' },
];

/** Keeps handlers stable for memoised rows while always calling the latest props. */
function useLatest<T>(value: T) {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}

export function RoomList(props: RoomListProps) {
  const [drag, setDrag] = useState<Drag | null>(null);
  const [announce, setAnnounce] = useState('');
  const [menuOpen, setMenuOpen] = useState(false);
  const menuRef = useRef<HTMLDivElement>(null);
  const latest = useLatest({ props, drag });

  useEffect(() => {
    if (!menuOpen) return;
    const onDown = (event: MouseEvent) => {
      if (!menuRef.current?.contains(event.target as Node)) setMenuOpen(false);
    };
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && setMenuOpen(false);
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [menuOpen]);

  const onOpen = useCallback((row: RoomRow) => latest.current.props.onOpenRow(row), [latest]);
  const onOpenTab = useCallback((id: string) => latest.current.props.onOpenTab(id), [latest]);
  const onToggle = useCallback((id: string, v: boolean) => latest.current.props.onToggle(id, v), [latest]);

  const drop = useCallback(
    (current: Drag | null) => {
      setDrag(null);
      if (current && current.over !== current.id) {
        latest.current.props.onMove(current.id, current.over);
        setAnnounce('순서를 바꿨어요.');
      }
    },
    [latest],
  );

  const onGripPointerDown = useCallback((id: string, event: React.PointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDrag({ id, over: id, mode: 'pointer' });
  }, []);

  const onGripPointerMove = useCallback(
    (event: React.PointerEvent<HTMLButtonElement>) => {
      if (latest.current.drag?.mode !== 'pointer') return;
      const under = document.elementFromPoint(event.clientX, event.clientY)?.closest<HTMLElement>('[data-room-row]');
      const over = under?.dataset.roomRow;
      if (over) setDrag((d) => (d && d.over !== over ? { ...d, over } : d));
    },
    [latest],
  );

  const onGripPointerUp = useCallback(
    (event: React.PointerEvent<HTMLButtonElement>) => {
      const current = latest.current.drag;
      if (current?.mode !== 'pointer') return;
      event.stopPropagation();
      drop(event.type === 'pointercancel' ? null : current);
    },
    [latest, drop],
  );

  const onGripKeyDown = useCallback(
    (id: string, event: React.KeyboardEvent<HTMLButtonElement>) => {
      const current = latest.current.drag;
      const ids = latest.current.props.rows.map((r) => r.item.id);
      if (event.key === ' ' || event.key === 'Enter') {
        event.preventDefault();
        event.stopPropagation();
        if (current?.mode === 'keyboard') drop(current);
        else {
          setDrag({ id, over: id, mode: 'keyboard' });
          setAnnounce('위아래 화살표로 옮기고 Space로 놓으세요. Esc는 취소예요.');
        }
        return;
      }
      if (current?.mode !== 'keyboard') return;
      if (event.key === 'Escape') {
        event.preventDefault();
        setDrag(null);
        setAnnounce('옮기기를 취소했어요.');
        return;
      }
      if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
        const at = ids.indexOf(current.over);
        const next = ids[Math.min(ids.length - 1, Math.max(0, at + (event.key === 'ArrowUp' ? -1 : 1)))];
        if (next) setDrag({ ...current, over: next });
      }
    },
    [latest, drop],
  );

  const searching = props.search.trim() !== '';
  const empty = props.rows.length === 0 && !props.channelsShown;

  return (
    <aside className={styles.list} aria-label="채팅 목록">
      <div className={styles.listHead}>
        <h2 className={styles.title}>Chats</h2>
        <input
          className={styles.search}
          type="search"
          value={props.search}
          placeholder="채팅 검색..."
          aria-label="채팅 검색"
          onChange={(event) => props.onSearch(event.target.value)}
        />
      </div>
      <div className={styles.rows}>
        {props.channelSection}
        <div role="list" data-room-list>
          {props.rows.map((row) => (
            <RoomRowView
              key={row.item.id}
              row={row}
              openId={props.openId}
              dragging={drag?.id === row.item.id}
              dropTarget={drag !== null && drag.over === row.item.id && drag.id !== row.item.id}
              onOpen={onOpen}
              onOpenTab={onOpenTab}
              onToggle={onToggle}
              onGripPointerDown={onGripPointerDown}
              onGripPointerMove={onGripPointerMove}
              onGripPointerUp={onGripPointerUp}
              onGripKeyDown={onGripKeyDown}
            />
          ))}
        </div>
        {empty && <div className={styles.empty}>{searching ? '검색 결과 없음' : '채팅이 없습니다'}</div>}
      </div>
      <div className={styles.liveRegion} aria-live="polite">
        {announce}
      </div>
      <div className={styles.newChat} ref={menuRef}>
        {menuOpen && (
          <div className={styles.menu} role="menu">
            {MENU.map((entry) => (
              <button
                key={entry.kind}
                type="button"
                role="menuitem"
                className={styles.menuItem}
                onClick={() => {
                  setMenuOpen(false);
                  props.onNewChat(entry.kind);
                }}
              >
                <span>{entry.label}</span>
                <span className={styles.menuSub}>{entry.sub}</span>
              </button>
            ))}
          </div>
        )}
        <button
          type="button"
          className={styles.newChatButton}
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((v) => !v)}
        >
          <Plus size={16} /> 새 채팅 시작
        </button>
      </div>
    </aside>
  );
}
