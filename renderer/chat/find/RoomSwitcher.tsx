import { CornerDownLeft, Search, Sparkles, User, Users } from 'lucide-react';
import { memo, useCallback, useEffect, useId, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { isComposingKey } from './keys';
import { resultsAnnouncement, searchRooms, switcherEntries, type SwitcherEntry, type SwitcherRoom } from './roomSearch';
import { useSettledText } from './useSettledText';
import styles from './find.module.css';

export interface RoomSwitcherProps {
  rooms: readonly SwitcherRoom[];
  /** Ids of the rooms opened last, newest first. */
  recent: readonly string[];
  onOpen: (id: string) => void;
  onClose: () => void;
}

function RoomIcon({ entry }: { entry: SwitcherEntry }) {
  if (entry.kind === 'vane') return <Sparkles size={16} aria-hidden />;
  if (entry.kind === 'group') return <Users size={16} aria-hidden />;
  return <User size={16} aria-hidden />;
}

function subLine(entry: SwitcherEntry): string {
  if (entry.parentName) return `${entry.parentName}의 탭`;
  if (entry.kind === 'vane') return entry.agentName ? `AI 바네 · ${entry.agentName}` : 'AI 바네';
  return entry.kind === 'group' ? '단체 대화' : '1:1 대화';
}

interface OptionProps {
  entry: SwitcherEntry;
  index: number;
  active: boolean;
  id: string;
  onPick: (index: number) => void;
  onHover: (index: number) => void;
}

// Rows that stay the same between keystrokes are not drawn again.
const SwitcherOption = memo(function SwitcherOption({ entry, index, active, id, onPick, onHover }: OptionProps) {
  return (
    <li
      id={id}
      role="option"
      aria-selected={active}
      data-index={index}
      data-switcher-room={entry.id}
      className={`${styles.switcherOption} ${active ? styles.switcherActive : ''}`}
      onMouseMove={() => !active && onHover(index)}
      onClick={() => onPick(index)}
    >
      <span className={styles.switcherIcon}>
        <RoomIcon entry={entry} />
      </span>
      <span className={styles.switcherText}>
        <span className={styles.switcherName}>{entry.name}</span>
        <span className={styles.switcherSub}>{subLine(entry)}</span>
      </span>
      {active && <CornerDownLeft size={14} className={styles.switcherEnter} aria-hidden />}
    </li>
  );
});

/** Ctrl+K: jump to any room or tab by name, the agent's name or Korean initial consonants. */
export function RoomSwitcher({ rooms, recent, onOpen, onClose }: RoomSwitcherProps) {
  const [query, setQuery] = useState('');
  const [active, setActive] = useState(0);
  const input = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const before = useRef<Element | null>(null);
  const idBase = useId();
  const entries = useMemo(() => switcherEntries(rooms), [rooms]);
  const results = useMemo(() => searchRooms(entries, query, recent), [entries, query, recent]);
  const shownActive = Math.min(active, results.length - 1);
  const announcement = useSettledText(resultsAnnouncement(results.length, query));
  const optionId = (i: number) => `${idBase}-option-${i}`;

  useEffect(() => {
    before.current = document.activeElement;
    input.current?.focus();
    return () => {
      const back = before.current;
      if (back instanceof HTMLElement && back.isConnected) back.focus();
    };
  }, []);

  // Only the arrow keys scroll the list to the active row: asking the layout on every
  // keystroke or on opening would lay out the whole screen behind the dialog.
  const arrowed = useRef(false);
  useEffect(() => {
    if (!arrowed.current) return;
    arrowed.current = false;
    list.current?.querySelector(`[data-index="${shownActive}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [shownActive]);

  const latest = useRef({ results, onOpen });
  useLayoutEffect(() => {
    latest.current = { results, onOpen };
  });
  const openAt = useCallback((i: number) => {
    const entry = latest.current.results[i];
    if (entry) latest.current.onOpen(entry.id);
  }, []);

  const onKeyDown = (event: React.KeyboardEvent<HTMLInputElement>) => {
    if (isComposingKey(event)) return;
    const move = (to: number) => {
      event.preventDefault();
      arrowed.current = true;
      if (results.length > 0) setActive((to + results.length) % results.length);
    };
    if (event.key === 'ArrowDown') move(shownActive + 1);
    else if (event.key === 'ArrowUp') move(shownActive - 1);
    else if (event.key === 'Home' && event.ctrlKey) move(0);
    else if (event.key === 'End' && event.ctrlKey) move(results.length - 1);
    else if (event.key === 'Enter') {
      event.preventDefault();
      openAt(shownActive);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Tab') event.preventDefault();
  };

  return createPortal(
    <div className={styles.switcherBackdrop} onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <div className={styles.switcher} role="dialog" aria-modal="true" aria-label="대화방으로 이동" data-room-switcher>
        <div className={styles.switcherHead}>
          <Search size={16} className={styles.findIcon} aria-hidden />
          <input
            ref={input}
            className={styles.switcherInput}
            value={query}
            placeholder="대화방, 탭, 사람, 바네 이름 (초성도 돼요)"
            role="combobox"
            aria-label="대화방 찾기"
            aria-expanded="true"
            aria-controls={`${idBase}-list`}
            aria-activedescendant={results.length > 0 ? optionId(shownActive) : undefined}
            aria-autocomplete="list"
            onChange={(event) => {
              setQuery(event.target.value);
              setActive(0);
              if (list.current) list.current.scrollTop = 0;
            }}
            onKeyDown={onKeyDown}
          />
        </div>
        <ul ref={list} id={`${idBase}-list`} className={styles.switcherList} role="listbox" aria-label="대화방">
          {results.map((entry, i) => (
            <SwitcherOption
              key={entry.id}
              entry={entry}
              index={i}
              active={i === shownActive}
              id={optionId(i)}
              onPick={openAt}
              onHover={setActive}
            />
          ))}
        </ul>
        {results.length === 0 && (
          <div className={styles.switcherEmpty}>{query.trim() ? '맞는 대화방이 없어요' : '대화방이 없어요'}</div>
        )}
        <div className={styles.switcherFoot} aria-hidden>
          <span>↑↓ 이동</span>
          <span>Enter 열기</span>
          <span>Esc 닫기</span>
        </div>
        <span className={styles.srOnly} role="status" aria-live="polite" data-switcher-status>
          {announcement}
        </span>
      </div>
    </div>,
    document.body,
  );
}
