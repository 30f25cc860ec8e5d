import { Loader2, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { openExternal } from '../../core/bridge';
import { asText, isAbort, isRecord, useLatestGuard } from '../../core/lib';
import { useSocketEvent } from '../../core/realtime/useSocketEvent';
import type { Conversation } from '../../core/stores/conversationRecord';
import { roomApi } from './membersApi';
import { concernsRoom, panelFileSize, panelStatusLine } from './rules';
import styles from './members.module.css';

export const PANEL_EVENTS = ['task:created', 'task:updated', 'task:completed', 'knowledge:saved'] as const;
/** Bursts of room events collapse into one load: after a quiet moment, or at the latest after this long. */
export const PANEL_QUIET_MS = 400;
export const PANEL_MAX_WAIT_MS = 1500;

interface PanelData {
  activeTaskCount: number;
  tasks: { id: string; title: string; summary: string; status: string; progress: unknown }[];
  files: { id: string; originalName: string; size: unknown; indexedAt: unknown }[];
  knowledge: { id: string; title: string; domain: string }[];
}

function rows<T>(value: unknown, map: (r: Record<string, unknown>) => T | null): T[] {
  return Array.isArray(value) ? value.filter(isRecord).flatMap((r) => map(r) ?? []) : [];
}

export function toPanel(answer: unknown): PanelData {
  const a = isRecord(answer) ? answer : {};
  const count = typeof a.activeTaskCount === 'number' && Number.isFinite(a.activeTaskCount) ? a.activeTaskCount : 0;
  return {
    activeTaskCount: Math.max(0, Math.round(count)),
    tasks: rows(a.tasks, (t) =>
      asText(t.id)
        ? {
            id: asText(t.id),
            title: asText(t.title),
            summary: asText(t.summary),
            status: asText(t.status),
            progress: t.progress,
          }
        : null,
    ),
    files: rows(a.files, (f) =>
      asText(f.id)
        ? { id: asText(f.id), originalName: asText(f.originalName), size: f.size, indexedAt: f.indexedAt }
        : null,
    ),
    knowledge: rows(a.knowledge, (k) =>
      asText(k.id) ? { id: asText(k.id), title: asText(k.title), domain: asText(k.domain) } : null,
    ),
  };
}

export interface RoomPanelProps {
  conversation: Conversation;
  onOpenTask: (taskId: string, title?: string) => void;
  onActiveTaskCount: (count: number) => void;
  onNavigate?: (path: string) => void;
  onClose?: () => void;
}

/** "이 방의 작업·자료": the room's tasks, files and knowledge. */
export function RoomPanel({ conversation, onOpenTask, onActiveTaskCount, onClose }: RoomPanelProps) {
  const room = conversation.id;
  const [data, setData] = useState<{ room: string; panel: PanelData } | null>(null);
  const [settledRoom, setSettledRoom] = useState<string | null>(null);
  const loadRef = useRef<() => Promise<void>>(async () => {});
  const guard = useLatestGuard();
  const inFlight = useRef(false);
  const again = useRef(false);
  const timers = useRef<{ quiet?: ReturnType<typeof setTimeout>; max?: ReturnType<typeof setTimeout> }>({});
  const countRef = useRef(onActiveTaskCount);
  useEffect(() => {
    countRef.current = onActiveTaskCount;
  });

  const load = useCallback(async () => {
    if (inFlight.current) {
      // One load at a time; a burst during it ends in one more.
      again.current = true;
      return;
    }
    inFlight.current = true;
    const ticket = guard.next();
    try {
      const answer = await roomApi.panel(room, ticket.signal);
      if (ticket.isCurrent()) {
        const panel = toPanel(answer);
        setData({ room, panel });
        countRef.current(panel.activeTaskCount);
      }
    } catch (error) {
      if (!isAbort(error) && ticket.isCurrent()) console.error('[RoomPanel] load failed:', error);
    } finally {
      if (ticket.isCurrent()) setSettledRoom(room);
      inFlight.current = false;
      if (again.current && ticket.isCurrent()) {
        again.current = false;
        void loadRef.current();
      }
    }
  }, [guard, room]);
  useEffect(() => {
    loadRef.current = load;
  }, [load]);

  useEffect(() => {
    // A new room starts empty: nothing of the previous room stays on screen or on the badge.
    inFlight.current = false;
    again.current = false;
    countRef.current(0);
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the load answers asynchronously
    void load();
    const t = timers.current;
    return () => {
      clearTimeout(t.quiet);
      clearTimeout(t.max);
      t.quiet = t.max = undefined;
      guard.cancel();
    };
  }, [load, guard]);

  const schedule = useCallback(() => {
    const t = timers.current;
    const fire = () => {
      clearTimeout(t.quiet);
      clearTimeout(t.max);
      t.quiet = t.max = undefined;
      void load();
    };
    clearTimeout(t.quiet);
    t.quiet = setTimeout(fire, PANEL_QUIET_MS);
    if (t.max === undefined) t.max = setTimeout(fire, PANEL_MAX_WAIT_MS);
  }, [load]);

  const onRoomEvent = (payload: unknown) => {
    if (concernsRoom(payload, room)) schedule();
  };
  useSocketEvent(PANEL_EVENTS[0], onRoomEvent);
  useSocketEvent(PANEL_EVENTS[1], onRoomEvent);
  useSocketEvent(PANEL_EVENTS[2], onRoomEvent);
  useSocketEvent(PANEL_EVENTS[3], onRoomEvent);

  const openFile = async (fileId: string) => {
    try {
      const url = (await roomApi.fileAddress(fileId)) ?? '';
      if (/^https?:\/\//i.test(url)) await openExternal(url);
      else console.error('[RoomPanel] file open failed: no address');
    } catch (error) {
      console.error('[RoomPanel] file open failed:', error);
    }
  };

  const panel = data && data.room === room ? data.panel : null;
  return (
    <div className={styles.panel} data-room-panel={room}>
      <div className={styles.panelHead}>
        이 방의 작업·자료
        {onClose && (
          <button type="button" className={styles.trigger} aria-label="닫기" title="닫기" onClick={onClose}>
            <X size={16} />
          </button>
        )}
      </div>
      <div className={styles.panelBody}>
        {!panel && settledRoom !== room && <Loader2 size={18} className={styles.spin} aria-label="불러오는 중" />}
        {panel && (
          <>
            <section data-panel-section="tasks">
              <h4 className={styles.sectionTitle}>
                작업
                {panel.activeTaskCount > 0 && <span className={styles.brandChip}>진행 중 {panel.activeTaskCount}</span>}
              </h4>
              {panel.tasks.length === 0 && <div className={styles.sub}>이 방에서 진행한 작업이 아직 없어요.</div>}
              {panel.tasks.map((task) => (
                <button
                  key={task.id}
                  type="button"
                  className={styles.item}
                  onClick={() => onOpenTask(task.id, task.title)}
                >
                  <strong>
                    <bdi>{task.title}</bdi>
                  </strong>
                  {task.summary && <span className={styles.sub}>{task.summary}</span>}
                  <span className={styles.sub}>{panelStatusLine(task.status, task.progress)}</span>
                </button>
              ))}
            </section>
            <section data-panel-section="files">
              <h4 className={styles.sectionTitle}>자료</h4>
              {panel.files.length === 0 && <div className={styles.sub}>이 방에 올린 파일이 아직 없어요.</div>}
              {panel.files.map((file) => (
                <button key={file.id} type="button" className={styles.item} onClick={() => void openFile(file.id)}>
                  <span>{file.originalName}</span>
                  <span className={styles.sub}>
                    {panelFileSize(file.size)}
                    {file.indexedAt ? ' · 지식으로 색인됨' : ''}
                  </span>
                </button>
              ))}
            </section>
            <section data-panel-section="knowledge">
              <h4 className={styles.sectionTitle}>지식</h4>
              {panel.knowledge.length === 0 && (
                <div className={styles.sub}>파일을 올리거나 바네와 일하면 이 방의 지식이 쌓여요.</div>
              )}
              {panel.knowledge.map((item) => (
                <div key={item.id} className={styles.item} style={{ cursor: 'default' }}>
                  <bdi>{item.title}</bdi>
                  <span className={styles.sub}>{item.domain} · 이 방의 멤버</span>
                </div>
              ))}
            </section>
          </>
        )}
      </div>
    </div>
  );
}
