import { Loader2, Play, Square } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PcBridge, WorkflowRecording } from '../../core/bridge';
import { errorText, useLatestGuard } from '../../core/lib';
import { ScreenPermissionNotice, useScreenPermission } from './ScreenPermission';
import styles from './styles';
import { workflowSession } from './workflowSession';

const POLL_MS = 1000;
const two = (n: number) => String(Math.max(0, Math.floor(n))).padStart(2, '0');

export interface WorkflowRecorderProps {
  bridge: PcBridge;
  teamId: string | null;
  onDone: (record: WorkflowRecording) => void;
  onRecordingChange: (recording: boolean) => void;
}

/** Starts, follows and stops the host's workflow recording. */
export function WorkflowRecorder({ bridge, teamId, onDone, onRecordingChange }: WorkflowRecorderProps) {
  const permission = useScreenPermission(bridge);
  const [recording, setRecording] = useState(false);
  const [counts, setCounts] = useState({ seconds: 0, events: 0, shots: 0 });
  const [error, setError] = useState('');
  const [finishing, setFinishing] = useState(false);
  const statusGuard = useLatestGuard();
  const finishGuard = useLatestGuard();
  const latest = useRef({ onDone, onRecordingChange });
  useEffect(() => {
    latest.current = { onDone, onRecordingChange };
  });

  const setRecordingBoth = useCallback((value: boolean) => {
    setRecording(value);
    latest.current.onRecordingChange(value);
  }, []);

  // Never twice at once: the session shares one stop between every recorder that asks.
  const finish = useCallback(async () => {
    const ticket = finishGuard.next();
    setFinishing(true);
    try {
      const record = await workflowSession.finish(bridge);
      if (!ticket.isCurrent()) return;
      setRecordingBoth(false);
      latest.current.onDone(record);
    } catch (failure) {
      if (ticket.isCurrent()) setError(errorText(failure) || '기록을 끝내지 못했어요.');
    } finally {
      if (ticket.isCurrent()) setFinishing(false);
    }
  }, [bridge, setRecordingBoth, finishGuard]);

  // The newest status answer wins: a slow poll never puts older counts back.
  useEffect(() => {
    const ticket = statusGuard.next();
    bridge.workflowStatus().then(
      (status) => {
        if (!ticket.isCurrent() || !status.recording) return;
        setCounts({ seconds: status.seconds, events: status.events, shots: status.shots });
        setRecordingBoth(true);
        if (bridge.consumeStopRequest()) void finish();
      },
      () => undefined,
    );
  }, [bridge, finish, setRecordingBoth, statusGuard]);

  useEffect(() => {
    if (!recording) return;
    const timer = setInterval(() => {
      const ticket = statusGuard.next();
      bridge.workflowStatus().then(
        (status) =>
          ticket.isCurrent() && setCounts({ seconds: status.seconds, events: status.events, shots: status.shots }),
        () => undefined,
      );
    }, POLL_MS);
    const off = bridge.onStopRequested(() => {
      bridge.consumeStopRequest();
      void finish();
    });
    return () => {
      clearInterval(timer);
      off();
    };
  }, [recording, bridge, finish, statusGuard]);

  const start = async () => {
    setError('');
    try {
      await bridge.startWorkflow();
    } catch (failure) {
      setError(errorText(failure) || '기록을 시작하지 못했어요.');
      return;
    }
    workflowSession.started(teamId);
    setCounts({ seconds: 0, events: 0, shots: 0 });
    setRecordingBoth(true);
    await bridge.minimizeApp().catch(() => undefined);
  };

  if (recording) {
    return (
      <div className={styles.card} aria-live="polite">
        <p className={styles.tileLabel}>
          <span className={styles.pulse} aria-hidden /> 기록하고 있어요
        </p>
        <div className={styles.elapsed} aria-label="기록 시간">
          {two(counts.seconds / 60)}:{two(counts.seconds % 60)}
        </div>
        <p className={styles.muted}>
          움직임 {counts.events} · 화면 {counts.shots}장
        </p>
        <p className={styles.muted}>
          평소처럼 일하세요. 끝나면 아래 버튼이나 메뉴 막대의 “기록 중 › 다 했어요”를 눌러 주세요.
        </p>
        {error && <p className={styles.crit}>{error}</p>}
        <div className={styles.footer}>
          <button type="button" className={styles.primary} disabled={finishing} onClick={() => void finish()}>
            {finishing ? <Loader2 size={14} className={styles.spin} aria-hidden /> : <Square size={14} aria-hidden />}{' '}
            다 했어요
          </button>
        </div>
      </div>
    );
  }
  if (permission.state === 'checking')
    return (
      <div className={styles.center}>
        <Loader2 className={styles.spin} size={20} aria-label="확인하는 중" />
      </div>
    );
  if (permission.state === 'missing')
    return <ScreenPermissionNotice bridge={bridge} onRecheck={() => void permission.check()} />;
  return (
    <>
      <ol className={styles.list}>
        <li>
          <strong>시작 누르기</strong> — Orvane 창이 내려가고 기록이 시작돼요.
        </li>
        <li>
          <strong>평소처럼 일하기</strong> — 사이트에 들어가고, 프로그램을 열고, 버튼을 누르세요. 누를 때마다 그 화면을
          한 장씩 남겨요.
        </li>
        <li>
          <strong>다 했어요</strong> — 메뉴 막대의 “기록 중”을 눌러 끝내면 바네가 순서를 정리해요.
        </li>
      </ol>
      <p className={styles.small}>
        키보드로 친 글자와 비밀번호는 기록하지 않아요. 기록은 최대 1시간, 화면은 40장까지 남아요.
      </p>
      {error && <p className={styles.crit}>{error}</p>}
      <div className={styles.footer}>
        <button type="button" className={styles.primary} onClick={() => void start()}>
          <Play size={14} aria-hidden /> 해 보이기 시작
        </button>
      </div>
    </>
  );
}
