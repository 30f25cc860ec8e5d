import { Globe } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import type { WorkflowRecording } from '../../core/bridge';
import { SendButton } from './SendFooter';
import { shotBlob } from './shotBlob';
import styles from './styles';
import { describeEvent, reviewMinutes } from './teachRules';
import { Thumbnails } from './Thumbnails';

const SHOTS_PER_FRAME = 4;

const TIME_OF_DAY = new Intl.DateTimeFormat('ko-KR', {
  hour: '2-digit',
  minute: '2-digit',
  second: '2-digit',
  hourCycle: 'h23',
});

function timeOfDay(at: number): string {
  const date = new Date(at);
  return Number.isNaN(date.getTime()) ? '' : TIME_OF_DAY.format(date);
}

export interface WorkflowReviewProps {
  record: WorkflowRecording;
  busy: boolean;
  onRemoveShot: (index: number) => void;
  onRestart: () => void;
  onSubmit: (name: string, note: string, blobs: Blob[]) => void;
}

/** The finished recording: its shots (decoded once each), its timeline, a name and a note. */
export function WorkflowReview({ record, busy, onRemoveShot, onRestart, onSubmit }: WorkflowReviewProps) {
  const [name, setName] = useState('');
  const [note, setNote] = useState('');
  const [timelineOpen, setTimelineOpen] = useState(false);
  // The review paints first; the pictures are decoded a few per frame after it.
  // Shots keep their identity through removeShot, so each is decoded only once.
  const [decodedCount, setDecodedCount] = useState(0);
  useEffect(() => {
    if (decodedCount >= record.shots.length) return;
    const frame = requestAnimationFrame(() => setDecodedCount((n) => n + SHOTS_PER_FRAME));
    return () => cancelAnimationFrame(frame);
  }, [decodedCount, record.shots.length]);
  const blobs = useMemo(() => record.shots.slice(0, decodedCount).map(shotBlob), [record.shots, decodedCount]);
  const empty = record.timeline.length === 0;

  return (
    <>
      <p className={styles.muted}>
        {reviewMinutes(record)}분 동안 움직임 {record.timeline.length}번, 화면 {record.shots.length}장을 기록했어요.
        빼고 싶은 화면은 지워 주세요.
      </p>
      {empty && (
        <p className={styles.warnText} role="alert">
          기록된 움직임이 없어요. 다른 프로그램에서 일을 해 보였는지 확인해 주세요.
        </p>
      )}
      {blobs.length > 0 && <Thumbnails blobs={blobs} onRemove={onRemoveShot} />}
      {!empty && (
        <div>
          <button
            type="button"
            className={styles.ghost}
            aria-expanded={timelineOpen}
            onClick={() => setTimelineOpen((v) => !v)}
          >
            기록된 순서 보기
          </button>
          {timelineOpen && (
            <ol className={`${styles.list} ${styles.timeline}`}>
              {record.timeline.map((event, i) => (
                <li key={i}>
                  <span className={styles.small}>{timeOfDay(event.at)}</span>{' '}
                  {event.url && <Globe size={12} aria-hidden />} {describeEvent(event)}
                  {event.shotIndex !== null && event.shotIndex !== undefined && ` · 화면 ${event.shotIndex + 1}`}
                </li>
              ))}
            </ol>
          )}
        </div>
      )}
      <input
        className={styles.field}
        placeholder="무슨 일인지 이름 (비워 두면 바네가 지어요)"
        aria-label="이름"
        value={name}
        onChange={(e) => setName(e.target.value)}
      />
      <textarea
        className={styles.field}
        rows={2}
        aria-label="설명"
        placeholder="덧붙일 설명이 있으면 적어 주세요 (선택). 예) 매주 월요일에 하는 매출 정리"
        value={note}
        onChange={(e) => setNote(e.target.value)}
      />
      <div className={styles.footer}>
        <button type="button" className={styles.button} disabled={busy} onClick={onRestart}>
          다시 기록하기
        </button>
        {/* Every shot goes, including those not yet shown. */}
        <SendButton busy={busy} disabled={empty} onClick={() => onSubmit(name, note, record.shots.map(shotBlob))} />
      </div>
    </>
  );
}
