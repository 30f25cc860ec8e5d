import { LoaderCircle } from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { ESTIMATED_ROW, useRowWindow } from '../../core/lib';
import { MonitorCards } from '../../core/realtime/MonitorCards';
import type { MonitorEvent } from '../../core/realtime/useVaneMonitoring';
import type { ProposalDecision } from '../../core/realtime/useVaneMonitoring';
import type { StreamingTexts } from '../../core/realtime/streamingTexts';
import { ALL_ANSWERS, type RoomActivity } from '../activity';
import { clearMatches, FindLayer, occurrenceRanges, paintMatches, scrollRangeIntoView, type FindTarget } from '../find';
import { MessageItem, type ReportTarget } from './MessageItem';
import {
  answerAnnouncement,
  commandLine,
  commandScrollTarget,
  lastCommandAbove,
  rowsKeeper,
  type ShownMessage,
} from './messageRules';
import styles from './timeline.module.css';

const FOLLOW_DISTANCE = 80;
// A scroll this soon after the user's or the app's move counts as that move (smooth scrolls included).
const MOVE_WINDOW_MS = 1000;

export interface TimelineProps {
  conversationId: string;
  agentRoom: boolean;
  shown: readonly ShownMessage[];
  /** Texts of streaming answers ahead of `shown`: their rows read them. */
  streamingTexts?: StreamingTexts;
  isLoadingHistory: boolean;
  activity: Pick<RoomActivity, 'byMessage' | 'frames' | 'stopping'>;
  respondingId: string | null;
  statusText: string;
  monitorEvents: readonly MonitorEvent[];
  onResolveProposal: (taskId: string, decision: ProposalDecision) => void;
  typing: boolean;
  /** Changes when the main chat tab is shown again: follow the bottom. */
  followSignal: number;
  onOpenKnowledge?: (cardId: string) => void;
  onReport?: (target: ReportTarget) => void;
  onNavigate?: (path: string) => void;
  /** The open search: its matches are marked, the current one brought into view. */
  find?: FindTarget | null;
}

// For this long after a match is brought into view, rows measured around it keep it there.
const REVEAL_SETTLE_MS = 600;

function Dots() {
  return (
    <span className={styles.dots} aria-hidden>
      <span />
      <span />
      <span />
    </span>
  );
}

export function Timeline(props: TimelineProps) {
  const { conversationId, agentRoom, shown, activity } = props;
  // While the timeline follows the bottom, the window is drawn from the end, so a long
  // room opens on its last messages in one render.
  // Where the user left the bottom; another room or a return to the chat tab follows again.
  const [unpinned, setUnpinned] = useState<{ room: string; signal: number } | null>(null);
  const pinned = unpinned === null || unpinned.room !== conversationId || unpinned.signal !== props.followSignal;
  const following = useRef(true);
  const lastScrolledRoom = useRef<string | null>(null);
  const frame = useRef(0);

  // A streamed answer replaces one message many times a second: while the rows stay the same
  // (ids and sides), the keys and the command rows stay the same arrays, and the windowing
  // does not read 10,000 rows again.
  const [keepRows] = useState(() => rowsKeeper<ShownMessage>());
  const rows = useMemo(() => keepRows(shown), [keepRows, shown]);
  const keys = useMemo(() => rows.map((s) => s.id), [rows]);
  const {
    scrollerRef: scroller,
    listRef: list,
    onScroll: readOnScroll,
    view,
    offsets,
    start,
    end,
    measured,
    rowRef,
    scrollToIndex,
  } = useRowWindow({ keys, estimate: ESTIMATED_ROW, measure: true, atEnd: pinned });

  const scrollToBottom = useCallback(() => {
    cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(() => {
      const el = scroller.current;
      if (el) el.scrollTop = el.scrollHeight;
    });
  }, [scroller]);

  // The sticky command bar follows the scroll position (updated once per frame); the rows
  // holding commands are collected again only when the rows change.
  const commandRows = useMemo(() => {
    const found: number[] = [];
    if (agentRoom) for (let i = 0; i < rows.length; i += 1) if (!rows[i].agentSide) found.push(i);
    return found;
  }, [agentRoom, rows]);
  const command = useMemo(() => {
    // The strip above the scroller is the bar's own: a command counts once it leaves the scroller's top.
    const index = lastCommandAbove(commandRows, offsets, view.listTop, view.top, 0);
    if (index < 0) return null;
    const row = commandRows[index];
    return { text: shown[row].content, top: view.listTop + offsets[row] };
  }, [commandRows, shown, offsets, view]);

  const commandText = useMemo(() => (command ? commandLine(command.text) : ''), [command]);

  // Only a move up by the user (wheel, touch, keys, the scroll bar) or by the app (find, the
  // command bar) leaves the bottom. Moves of the layout's own do not: a streamed answer grows, and
  // with it the estimated height of the rows not drawn, or that estimate shrinks and the scroller
  // clamps its position, all between the move to the bottom and its scroll event.
  const lastTop = useRef(0);
  const movedAt = useRef(-Infinity);
  const moving = () => {
    movedAt.current = performance.now();
  };
  const onScroll = () => {
    const el = scroller.current;
    if (!el) return;
    const movedUp = el.scrollTop < lastTop.current && performance.now() - movedAt.current < MOVE_WINDOW_MS;
    lastTop.current = el.scrollTop;
    following.current =
      el.scrollHeight - el.scrollTop - el.clientHeight < FOLLOW_DISTANCE || (following.current && !movedUp);
    const left = following.current ? null : { room: conversationId, signal: props.followSignal };
    setUnpinned((u) => (left === null ? null : u?.room === left.room && u.signal === left.signal ? u : left));
    // A scroll since (the find bar's jump to an older row) wins over a pending move to the bottom.
    cancelAnimationFrame(frame.current);
    readOnScroll();
  };

  const last = shown.at(-1);
  useLayoutEffect(() => {
    if (lastScrolledRoom.current !== conversationId || following.current || last?.isOwn) {
      lastScrolledRoom.current = conversationId;
      following.current = true;
      scrollToBottom();
    }
  }, [conversationId, shown, last, props.monitorEvents.length, props.typing, scrollToBottom]);

  // Measured heights move the bottom; a follower stays there.
  useLayoutEffect(() => {
    if (following.current) scrollToBottom();
  }, [measured, scrollToBottom]);

  useEffect(() => {
    if (props.followSignal === 0) return;
    following.current = true;
    scrollToBottom();
  }, [props.followSignal, scrollToBottom]);

  useEffect(() => () => cancelAnimationFrame(frame.current), []);

  // Find: the current match may lie in a row not drawn yet; jump to its estimated place,
  // and once drawn, put the match itself in the middle.
  const findLayer = useRef<HTMLDivElement>(null);
  const revealed = useRef({ seq: -1, at: 0 });
  const find = props.find ?? null;
  useLayoutEffect(() => {
    const el = scroller.current;
    if (!el || !find) {
      clearMatches(findLayer.current);
      return;
    }
    let current: Range | null = null;
    let currentRow: HTMLElement | null = null;
    const others: Range[] = [];
    for (const row of Array.from(el.querySelectorAll<HTMLElement>('[data-row-key]'))) {
      const ranges = occurrenceRanges(
        Array.from(row.querySelectorAll('[data-message-text]')),
        find.query,
        find.composing,
      );
      if (row.dataset.rowKey === find.id) {
        currentRow = row;
        const pick = Math.min(find.occurrence, ranges.length - 1);
        current = ranges[pick] ?? null;
        ranges.forEach((r, i) => i !== pick && others.push(r));
      } else others.push(...ranges);
    }
    const index = find.id === null ? -1 : keys.indexOf(find.id);
    const fresh = revealed.current.seq !== find.seq;
    const settling = !fresh && performance.now() - revealed.current.at < REVEAL_SETTLE_MS;
    if (index >= 0 && (fresh || settling)) {
      if (currentRow) {
        moving();
        if (current) scrollRangeIntoView(current, el);
        else currentRow.scrollIntoView({ block: 'center' });
        if (fresh) revealed.current = { seq: find.seq, at: performance.now() };
      } else if (fresh) {
        moving();
        scrollToIndex(index, 1 / 3);
      }
    }
    paintMatches(current, others, findLayer.current);
    // `shown` as well: a streamed answer's new text may hold matches.
  }, [find, keys, shown, start, end, scroller, scrollToIndex]);
  useEffect(() => () => clearMatches(null), []);

  // A follower stays at the bottom when the room kept for floating cards grows or shrinks.
  const reserve = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = reserve.current;
    if (!el || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => {
      if (following.current) scrollToBottom();
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [scrollToBottom]);

  // A streamed answer is announced when it starts and when it is done, not token by token.
  const [announced, setAnnounced] = useState<{ room: string; text: string; count: number } | null>(null);
  const answers = useRef<{
    room: string;
    seen: Map<string, boolean>;
    ready: boolean;
    read: readonly ShownMessage[];
  } | null>(null);
  useEffect(() => {
    if (answers.current?.room !== conversationId)
      answers.current = { room: conversationId, seen: new Map(), ready: false, read: [] };
    if (props.isLoadingHistory) return;
    const state = answers.current;
    // What the loaded history already holds is not news.
    const text = answerAnnouncement(state.seen, shown, state.ready, state.read);
    state.ready = true;
    state.read = shown;
    if (text) setAnnounced((a) => ({ room: conversationId, text, count: (a?.count ?? 0) + 1 }));
  }, [conversationId, shown, props.isLoadingHistory]);

  const allStopping = activity.stopping.has(ALL_ANSWERS);
  const empty = shown.length === 0 && !props.isLoadingHistory;

  return (
    <div className={styles.wrap}>
      {agentRoom && (
        // The bar's 36 px are kept above the messages, so it never hides the top of one.
        <div className={styles.commandStrip}>
          {command && (
            <button
              type="button"
              className={styles.commandBar}
              title={command.text}
              data-command-bar
              onClick={() => {
                moving();
                scroller.current?.scrollTo({ top: commandScrollTarget(command.top, 0), behavior: 'smooth' });
              }}
            >
              <span className={styles.commandLabel}>명령</span>
              <span className={styles.commandText}>{commandText}</span>
            </button>
          )}
        </div>
      )}
      <div className={styles.liveRegion} aria-live="polite" data-answer-announcer>
        {announced?.room === conversationId ? <span key={announced.count}>{announced.text}</span> : null}
      </div>
      <div
        ref={scroller}
        className={styles.scroller}
        onScroll={onScroll}
        onWheel={moving}
        onTouchMove={moving}
        onKeyDown={moving}
        onPointerDown={moving}
        onPointerMove={(event) => event.buttons !== 0 && moving()}
        role="log"
        aria-label="대화 내용"
        // Answers stream token by token: the region above announces them instead.
        aria-live="off"
        tabIndex={0}
        data-timeline
        style={{ position: 'relative' }}
      >
        {props.isLoadingHistory && shown.length === 0 && (
          <div className={styles.center} aria-label="불러오는 중">
            <LoaderCircle size={24} className="spin" />
          </div>
        )}
        {empty && (
          <div className={styles.center}>
            <span className={styles.emptyTitle}>대화를 시작해보세요</span>
            <span>첫 번째 메시지를 보내보세요</span>
          </div>
        )}
        <FindLayer ref={findLayer} />
        <div ref={list}>
          {start > 0 && <div style={{ height: offsets[start] }} />}
          {shown.slice(start, end).map((s) => (
            <div key={s.id} ref={rowRef(s.id)} data-row-key={s.id} className={styles.item}>
              <MessageItem
                shown={s}
                texts={props.streamingTexts}
                agentRoom={agentRoom}
                conversationId={conversationId}
                events={activity.byMessage.get(s.id)}
                frame={activity.frames.get(s.id)}
                stopping={s.inProgress && (allStopping || activity.stopping.has(s.id))}
                statusText={s.id === props.respondingId ? props.statusText : ''}
                onOpenKnowledge={props.onOpenKnowledge}
                onReport={props.onReport}
                onNavigate={props.onNavigate}
                holdsFindMatch={find?.id === s.id}
              />
            </div>
          ))}
          {end < shown.length && <div style={{ height: offsets[shown.length] - offsets[end] }} />}
        </div>
        <MonitorCards events={props.monitorEvents} onResolve={props.onResolveProposal} />
        {props.typing && (
          <div className={styles.typing} data-typing>
            <Dots />
            <span>입력 중...</span>
          </div>
        )}
        {/* Room for approval cards floating at the bottom: the last message scrolls clear of them. */}
        <div className={styles.reserve} ref={reserve} aria-hidden />
      </div>
    </div>
  );
}
