import { Loader2, UserCheck } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { TITLE_STRIP_END } from '../../core/layout/TitleStrip';
import { BOTTOM_RESERVE_VARIABLE, useFloatingInsets } from '../../core/lib';
import { useSocketEvent } from '../../core/realtime/useSocketEvent';
import { workRequestApi } from './workRequestApi';
import {
  addWorkRequest,
  SHOWN_WORK_REQUESTS,
  toWorkRequest,
  workRequestCategoryLine,
  workRequestList,
  type WorkRequest,
} from './rules';
import styles from './approvals.module.css';
import { ui } from '../../core/ui';

export const WORK_REQUEST_EVENT = 'work_request:new';

/** Height of a screen's bottom action row (a task's approve button, a form's save) kept free. */
const CLEAR_OF_BOTTOM_ROW = 88;
/** The title strip (36 px) and a room's header (58 px) kept free above the stack, with a gap. */
const CLEAR_OF_TOP = 104;

/** Teammates' requests to run an action with the user's agent, bottom right. */
export function WorkRequestCards() {
  const [list, setList] = useState<WorkRequest[]>([]);
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  // The stack floats over the content (the composer's send button among it), so requests that were
  // already waiting show as one small pill; a request arriving now opens the stack.
  const [folded, setFolded] = useState(true);
  const loads = useRef(0);
  // A fold or unfold the user asked for moves the focus with it: to the first card, or back to the pill.
  const moveFocus = useRef(false);
  const stack = useRef<HTMLDivElement>(null);
  const pillButton = useRef<HTMLButtonElement>(null);
  useLayoutEffect(() => {
    if (!moveFocus.current) return;
    moveFocus.current = false;
    (folded ? pillButton.current : stack.current?.querySelector<HTMLElement>('[data-work-request] button'))?.focus();
  }, [folded]);
  const fold = (value: boolean) => {
    moveFocus.current = true;
    setFolded(value);
  };

  const load = useCallback(async () => {
    const ticket = ++loads.current;
    try {
      const answer = await workRequestApi.listPending();
      // An older load never overwrites a newer one.
      if (ticket !== loads.current) return;
      setList((current) => {
        const loaded = workRequestList(answer);
        // Requests that arrived on the channel meanwhile stay.
        const arrived = current.filter((r) => !loaded.some((l) => l.id === r.id) && r.fromChannel);
        return [...arrived, ...loaded];
      });
    } catch {
      // a failed list shows nothing new
    }
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the first load answers asynchronously
    void load();
  }, [load]);

  useSocketEvent(WORK_REQUEST_EVENT, (payload) => {
    const request = toWorkRequest(payload);
    if (!request) return;
    setList((current) => addWorkRequest(current, { ...request, fromChannel: true }));
    setFolded(false);
  });

  const decide = async (request: WorkRequest, approve: boolean) => {
    setBusy((prev) => new Set(prev).add(request.id));
    setList((current) => current.filter((r) => r.id !== request.id));
    try {
      await (approve ? workRequestApi.approve(request.id) : workRequestApi.reject(request.id));
    } catch {
      // The request comes back while the service still has it.
      await load();
    } finally {
      setBusy((prev) => {
        const next = new Set(prev);
        next.delete(request.id);
        return next;
      });
    }
  };

  // Beside an open panel or sheet and above the composer, never over them.
  const insets = useFloatingInsets(list.length > 0);
  // Above the composer (or, without one, clear of a screen's bottom action row) and above the
  // approval cards when they show.
  const bottom = `calc(${Math.max(insets.bottom + 8, CLEAR_OF_BOTTOM_ROW)}px + var(${BOTTOM_RESERVE_VARIABLE}, 0px))`;
  const place = {
    right: insets.right + 16,
    bottom,
    // Below the title strip and a room's header (its buttons stay reachable); the cards scroll within.
    maxHeight: `calc(100vh - ${CLEAR_OF_TOP}px - ${bottom})`,
    width: `min(384px, calc(100vw - ${insets.right + 96}px))`,
  };
  if (list.length === 0) return null;
  if (folded) {
    const pill = (
      <button ref={pillButton} type="button" className={`${ui.button} ${styles.pill}`} onClick={() => fold(false)}>
        <UserCheck size={14} aria-hidden />
        팀원 요청 {list.length}건 보기
      </button>
    );
    // Folded, the requests wait in the title strip, where they cover nothing; without one, bottom right.
    const strip = document.querySelector(`[${TITLE_STRIP_END}]`);
    if (strip) {
      return createPortal(
        <span className={styles.stripPill} data-work-requests>
          {pill}
        </span>,
        strip,
      );
    }
    return (
      <div className={`${styles.workStack} ${styles.workStackFolded}`} data-work-requests style={place}>
        {pill}
      </div>
    );
  }
  const shown = list.slice(0, SHOWN_WORK_REQUESTS);
  const more = list.length - shown.length;
  return (
    <div ref={stack} className={styles.workStack} data-work-requests style={place}>
      <button type="button" className={`${styles.link} ${styles.fold}`} onClick={() => fold(true)}>
        접기
      </button>
      {shown.map((request) => {
        const line = workRequestCategoryLine(request);
        const isBusy = busy.has(request.id);
        return (
          <div key={request.id} className={styles.card} data-work-request={request.id}>
            <div className={styles.head}>
              <UserCheck size={18} className={styles.brandIcon} aria-hidden />
              {request.requesterName || '팀원'} 님의 요청
            </div>
            <div>{request.action}</div>
            {line && <div className={styles.muted}>{line}</div>}
            <div className={styles.muted}>승인하면 이 동작이 그대로 실행되고 결과가 요청한 대화방에 올라가요.</div>
            <div className={styles.buttons}>
              <button type="button" className={ui.button} disabled={isBusy} onClick={() => void decide(request, false)}>
                거절
              </button>
              <button
                type="button"
                className={`${ui.button} ${ui.primary}`}
                disabled={isBusy}
                onClick={() => void decide(request, true)}
              >
                {isBusy && <Loader2 size={14} className={styles.spin} aria-hidden />}
                승인
              </button>
            </div>
          </div>
        );
      })}
      {more > 0 && <div className={styles.more}>외 {more}건의 요청이 더 있어요</div>}
    </div>
  );
}
