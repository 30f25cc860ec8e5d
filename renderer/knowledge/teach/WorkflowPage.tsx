import { useEffect, useState } from 'react';
import { pcBridge, type WorkflowRecording } from '../../core/bridge';
import { useLatestGuard } from '../../core/lib';
import type { PageProps } from './pageProps';
import styles from './styles';
import { removeShot, trimmedOrNone } from './teachRules';
import { WorkflowRecorder } from './WorkflowRecorder';
import { WorkflowReview } from './WorkflowReview';
import { workflowSession } from './workflowSession';

function Instructions({ close }: { close: () => void }) {
  return (
    <>
      <ol className={styles.list}>
        <li>
          <strong>기록 시작</strong> — PC 앱에서 "해 보이기 시작"을 눌러요.
        </li>
        <li>
          <strong>평소처럼 일하기</strong> — 사이트에 들어가고, 프로그램을 열고, 버튼을 누르는 순서를 그대로 기록해요.
          누를 때마다 화면도 한 장씩 남겨요.
        </li>
        <li>
          <strong>끝내기</strong> — "다 했어요"를 누르면 바네가 순서를 정리해요.
        </li>
      </ol>
      <p className={styles.small}>
        키보드로 입력한 글자와 비밀번호는 기록하지 않아요. 이 기능은 내 PC에서만 동작해서 PC 앱이 필요해요.
      </p>
      <div className={styles.footer}>
        <button type="button" className={styles.button} onClick={close}>
          닫기
        </button>
        <button type="button" className={styles.primary} onClick={close}>
          확인
        </button>
      </div>
    </>
  );
}

export function WorkflowPage({ busy, send, setHold, close, teamId }: PageProps) {
  const [record, setRecord] = useState<WorkflowRecording | null>(() => workflowSession.take());
  const [recording, setRecording] = useState(false);

  // A stop that began before this dialog was built (the tray rebuilds the page) ends here.
  const pendingGuard = useLatestGuard();
  useEffect(() => {
    const pending = workflowSession.pending();
    if (pending instanceof Promise) {
      const ticket = pendingGuard.next();
      pending.then(
        (finished) => ticket.isCurrent() && setRecord(finished),
        () => undefined,
      );
      return () => pendingGuard.cancel();
    }
  }, [pendingGuard]);

  useEffect(() => setHold(recording ? 'locked' : record ? 'confirm' : null), [recording, record, setHold]);

  if (!pcBridge) return <Instructions close={close} />;
  if (!record)
    return <WorkflowRecorder bridge={pcBridge} teamId={teamId} onDone={setRecord} onRecordingChange={setRecording} />;
  return (
    <WorkflowReview
      record={record}
      busy={busy}
      onRemoveShot={(index) => setRecord((current) => (current ? removeShot(current, index) : current))}
      onRestart={() => {
        workflowSession.done();
        setRecord(null);
      }}
      onSubmit={(name, note, blobs) => {
        const trimmedNote = trimmedOrNone(note);
        void send(
          {
            kind: 'WORKFLOW',
            title: trimmedOrNone(name),
            input: { timeline: record.timeline, ...(trimmedNote ? { note: trimmedNote } : {}) },
          },
          blobs.map((blob, i) => ({ blob, name: `단계 ${i + 1}.jpg` })),
        ).then((sent) => sent && workflowSession.done());
      }}
    />
  );
}
