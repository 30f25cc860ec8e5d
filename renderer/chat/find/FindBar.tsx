import { ChevronDown, ChevronUp, History, LoaderCircle, Search, X } from 'lucide-react';
import { useEffect, useId, useRef } from 'react';
import { isComposingKey } from './keys';
import type { RoomFind } from './useRoomFind';
import { useSettledText } from './useSettledText';
import { positionAnnouncement, positionLabel } from './textSearch';
import styles from './find.module.css';

export interface FindBarProps {
  find: RoomFind;
  /** Older messages may exist beyond those loaded. */
  hasOlder: boolean;
  loadingOlder: boolean;
  onLoadOlder: () => void;
}

/** The bar over the timeline while finding in the room: Enter goes to older matches, Shift+Enter to newer ones. */
export function FindBar({ find, hasOlder, loadingOlder, onLoadOlder }: FindBarProps) {
  const input = useRef<HTMLInputElement>(null);
  const countId = useId();
  // While an input method composes, the last syllable of the query is not final yet.
  const composing = useRef(false);
  // Focus goes back where it was when the bar closes.
  const before = useRef<Element | null>(null);
  const count = find.matches.length;
  const searching = find.query.trim() !== '';
  // Nothing more to step to: no match at all, or the oldest one is shown.
  const announcement = useSettledText(
    loadingOlder ? '이전 메시지를 불러오는 중이에요' : positionAnnouncement(find.position, count, find.query),
  );
  const offerOlder = searching && (hasOlder || loadingOlder) && (count === 0 || find.position === count - 1);

  useEffect(() => {
    before.current = document.activeElement;
    const el = input.current;
    el?.focus();
    el?.select();
    return () => {
      const back = before.current;
      if (back instanceof HTMLElement && back.isConnected) back.focus();
    };
  }, []);

  const onKeyDown = (event: React.KeyboardEvent<HTMLInputElement>) => {
    if (isComposingKey(event)) return;
    if (event.key === 'Escape') {
      event.preventDefault();
      find.close();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (count > 0) find.step(event.shiftKey ? -1 : 1);
      else if (offerOlder && !loadingOlder) onLoadOlder();
    }
  };

  return (
    <div className={styles.findBar} role="search" aria-label="대화에서 찾기" data-find-bar>
      <Search size={15} className={styles.findIcon} aria-hidden />
      <input
        ref={input}
        className={styles.findInput}
        value={find.query}
        placeholder="대화에서 찾기"
        aria-label="대화에서 찾기"
        aria-describedby={countId}
        onChange={(event) => find.search(event.target.value, composing.current)}
        // Any end of a composition ends it: some engines send two per syllable, the first one empty.
        onCompositionStart={() => (composing.current = true)}
        onCompositionEnd={(event) => {
          composing.current = false;
          find.search(event.currentTarget.value, false);
        }}
        onBlur={() => (composing.current = false)}
        onKeyDown={onKeyDown}
        // A second Ctrl+F selects the text again rather than opening the page's own find.
        onFocus={(event) => event.currentTarget.select()}
      />
      <span id={countId} className={styles.findCount} data-find-count>
        {searching ? positionLabel(find.position, count) : ''}
      </span>
      <button
        type="button"
        className={styles.findButton}
        title="이전 결과 (Enter)"
        aria-label="이전 결과"
        disabled={count === 0}
        onClick={() => find.step(1)}
      >
        <ChevronUp size={16} />
      </button>
      <button
        type="button"
        className={styles.findButton}
        title="다음 결과 (Shift+Enter)"
        aria-label="다음 결과"
        disabled={count === 0}
        onClick={() => find.step(-1)}
      >
        <ChevronDown size={16} />
      </button>
      {offerOlder && (
        <button
          type="button"
          className={styles.olderButton}
          disabled={loadingOlder}
          onClick={onLoadOlder}
          data-find-older
        >
          {loadingOlder ? <LoaderCircle size={14} className="spin" aria-hidden /> : <History size={14} aria-hidden />}
          이전 메시지 불러오기
        </button>
      )}
      <button
        type="button"
        className={styles.findButton}
        title="닫기 (Esc)"
        aria-label="찾기 닫기"
        onClick={find.close}
      >
        <X size={16} />
      </button>
      <span className={styles.srOnly} role="status" aria-live="polite" data-find-status>
        {announcement}
      </span>
    </div>
  );
}
