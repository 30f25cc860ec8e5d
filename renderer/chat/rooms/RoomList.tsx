import { Plus } from 'lucide-react';
import {
  useCallback,
  useDeferredValue,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { useRowWindow } from '../../core/lib';
import { Menu } from '../../core/ui';
import type { ChatListItem } from './chatListItem';
import { heldOrder, navKeys, nextNavKey, roomRows, type RoomRow } from './roomRows';
import type { TabGroups } from './tabGroups';
import { RoomRowView } from './RoomRowView';
import styles from './rooms.module.css';

export type NewChatKind = 'people' | 'agent' | 'channel';

export interface RoomListProps {
  /** Rooms in list order, tabs included; the list groups and filters them. */
  ordered: readonly ChatListItem[];
  groups: TabGroups;
  /** The user's expand toggles by root id. */
  toggles: ReadonlyMap<string, boolean>;
  openId: string | null;
  onOpenRow: (row: RoomRow) => void;
  onOpenTab: (tabId: string) => void;
  onToggle: (rootId: string, expanded: boolean) => void;
  onMove: (moving: string, target: string) => void;
  onNewChat: (kind: NewChatKind) => void;
  /** The channel section for the current search, filled by the channels area. */
  channelSection?: (search: string) => ReactNode;
  /** Whether the channel section shows any channel (for the empty text). */
  channelsShown: boolean;
  /** Whether the rooms have been read yet: until then no row is not "no rooms". */
  listLoad?: 'loading' | 'loaded' | 'failed';
}

function emptyText(searching: boolean, listLoad: RoomListProps['listLoad']): string {
  if (searching) return '검색 결과 없음';
  if (listLoad === 'loading') return '불러오는 중...';
  if (listLoad === 'failed') return '채팅 목록을 불러오지 못했어요. 연결되면 다시 불러와요.';
  return '채팅이 없습니다';
}

interface Drag {
  id: string;
  over: string;
  mode: 'pointer' | 'keyboard';
}

const ROW_ESTIMATE = 52;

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
  // The search text lives here so a keystroke re-renders the list alone; the filtered
  // rows follow a deferred copy, so typing stays immediate while a long list filters.
  const [search, setSearch] = useState('');
  const query = useDeferredValue(search);
  const { ordered, groups, openId, toggles } = props;
  const liveRows = useMemo(
    () => roomRows(ordered, groups, { search: query, openId, toggles }),
    [ordered, groups, query, openId, toggles],
  );
  // While a pointer is pressed on the list, a reorder (a send moves a room up) waits for its release.
  const [held, setHeld] = useState<readonly RoomRow[] | null>(null);
  const rows = useMemo(() => (held ? heldOrder(held, liveRows) : liveRows), [held, liveRows]);
  const liveRef = useRef(liveRows);
  useLayoutEffect(() => {
    liveRef.current = liveRows;
  });
  useEffect(() => {
    if (!held) return undefined;
    // The click that ends the press runs first; the list takes its new order after it.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const release = () => {
      clearTimeout(timer);
      timer = setTimeout(() => setHeld(null), 0);
    };
    window.addEventListener('pointerup', release, true);
    window.addEventListener('pointercancel', release, true);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('pointerup', release, true);
      window.removeEventListener('pointercancel', release, true);
    };
  }, [held]);
  const onListPointerDown = (event: React.PointerEvent) => {
    if (event.button === 0) setHeld((h) => h ?? liveRef.current);
  };
  const [drag, setDrag] = useState<Drag | null>(null);
  const [announce, setAnnounce] = useState('');
  const latest = useLatest({ props, rows, drag });
  // A long list draws only the rows near the viewport, from their measured heights.
  const keys = useMemo(() => rows.map((row) => row.item.id), [rows]);
  const { scrollerRef, listRef, onScroll, offsets, start, end, rowRef, scrollToIndex } = useRowWindow({
    keys,
    estimate: ROW_ESTIMATE,
    measure: true,
    initialHeight: 1200,
  });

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
      const ids = latest.current.rows.map((r) => r.item.id);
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

  // Roving focus: the list is one tab stop (the open room's entry, else the first), the arrow
  // keys move between entries. Rows drawn off the window are scrolled in before they take focus.
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const wantFocus = useRef(false);
  const allKeys = useMemo(() => navKeys(rows), [rows]);
  const drawnKeys = useMemo(() => navKeys(rows.slice(start, end)), [rows, start, end]);
  const preferred = focusKey !== null && allKeys.includes(focusKey) ? focusKey : (openId ?? null);
  const tabStop =
    preferred !== null && drawnKeys.includes(preferred)
      ? preferred
      : (drawnKeys.find((k) => k === openId) ?? drawnKeys[0] ?? null);
  useLayoutEffect(() => {
    if (!wantFocus.current || focusKey === null) return;
    const el = listRef.current?.querySelector<HTMLElement>(`[data-nav-key="${CSS.escape(focusKey)}"]`);
    if (!el) return;
    wantFocus.current = false;
    el.focus();
  });
  const onListKeyDown = (event: React.KeyboardEvent) => {
    const target = event.target as HTMLElement;
    const entry = target.closest<HTMLElement>('[data-row-part]');
    if (!entry || latest.current.drag?.mode === 'keyboard') return;
    const rowEl = target.closest<HTMLElement>('[data-room-row]');
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      // Within a row: the grip on the left, the row, the tabs toggle on the right.
      if (!rowEl) return;
      const parts = [...rowEl.querySelectorAll<HTMLElement>('[data-row-part]')];
      const at = parts.indexOf(entry);
      const next = parts[at + (event.key === 'ArrowLeft' ? -1 : 1)];
      if (next) {
        event.preventDefault();
        next.focus();
      }
      return;
    }
    const current = entry.dataset.navKey ?? rowEl?.dataset.roomRow ?? null;
    const next = nextNavKey(allKeys, current, event.key);
    if (next === null) return;
    event.preventDefault();
    setFocusKey(next);
    wantFocus.current = true;
    scrollToIndex(rows.findIndex((r) => r.item.id === next || r.tabs.some((t) => t.id === next)));
  };

  const searching = query.trim() !== '';
  const empty = rows.length === 0 && !props.channelsShown;

  return (
    <aside className={styles.list} aria-label="채팅 목록">
      <div className={styles.listHead}>
        <h2 className={styles.title}>Chats</h2>
        <input
          className={styles.search}
          type="search"
          value={search}
          placeholder="채팅 검색..."
          aria-label="채팅 검색"
          onChange={(event) => setSearch(event.target.value)}
        />
      </div>
      <div className={styles.rows} ref={scrollerRef} onScroll={onScroll} style={{ position: 'relative' }}>
        {props.channelSection?.(query)}
        <div
          role="list"
          data-room-list
          ref={listRef}
          onPointerDownCapture={onListPointerDown}
          onKeyDown={onListKeyDown}
          onFocus={(event) => {
            const key = (event.target as HTMLElement).dataset.navKey;
            if (key) setFocusKey(key);
          }}
        >
          {start > 0 && <div style={{ height: offsets[start] }} />}
          {rows.slice(start, end).map((row) => (
            <RoomRowView
              key={row.item.id}
              ref={rowRef(row.item.id)}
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
              tabStop={tabStop}
            />
          ))}
          {end < rows.length && <div style={{ height: offsets[rows.length] - offsets[end] }} />}
        </div>
        {empty && <div className={styles.empty}>{emptyText(searching, props.listLoad)}</div>}
      </div>
      <div className={styles.liveRegion} aria-live="polite">
        {announce}
      </div>
      <div className={styles.newChat}>
        <Menu
          label="새 채팅 시작"
          placement="above"
          align="stretch"
          className={styles.newChatMenu}
          items={MENU.map((entry) => ({
            label: entry.label,
            description: entry.sub,
            onSelect: () => props.onNewChat(entry.kind),
          }))}
          trigger={(trigger) => (
            <button type="button" className={styles.newChatButton} {...trigger}>
              <Plus size={16} /> 새 채팅 시작
            </button>
          )}
        />
      </div>
    </aside>
  );
}
