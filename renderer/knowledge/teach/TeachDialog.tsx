import { useCallback, useState, type ReactNode } from 'react';
import { useLatestGuard, userFacingError } from '../../core/lib';
import { Dialog, confirmDialog } from '../../core/ui';
import type { KnowledgeSource, TeachKind } from '../records';
import { AudioPage } from './AudioPage';
import { AutomationPage } from './AutomationPage';
import { FilePage } from './FilePage';
import { ImagePage } from './ImagePage';
import { NotePage } from './NotePage';
import type { Hold, PageProps, PageRecord } from './pageProps';
import { submitTeaching, type NamedBlob } from './submitTeaching';
import styles from './styles';
import { WorkflowPage } from './WorkflowPage';
import { workflowSession } from './workflowSession';

const TITLES: Record<TeachKind, [string, string]> = {
  NOTE: ['말로 설명하기', '알고 있는 방법, 규칙, 요령을 편하게 적어 주세요. 정리는 바네가 해요.'],
  AUTOMATION: ['반복하는 일 맡기기', '매번 하는 일을 몇 가지 질문으로 알려 주세요. 바네가 순서를 익혀 대신 해요.'],
  AUDIO: ['녹음하기', '설명하거나 회의하는 소리를 녹음하면, 받아써서 정리해요.'],
  IMAGE: ['화면 보여주기', '사이트나 프로그램 화면을 찍어 보여 주세요. 어떤 순서로 하는지 읽어요.'],
  FILE: ['파일 올리기', '매뉴얼, 양식, 보고서처럼 일에 쓰는 파일을 올려 주세요.'],
  WORKFLOW: [
    'PC에서 해 보이기',
    'PC 앱에서 평소처럼 일을 해 보이면, 어떤 프로그램에서 무엇을 했는지 순서대로 기록해요.',
  ],
};

const PAGES: Record<TeachKind, (props: PageProps) => ReactNode> = {
  NOTE: NotePage,
  AUTOMATION: AutomationPage,
  AUDIO: AudioPage,
  IMAGE: ImagePage,
  FILE: FilePage,
  WORKFLOW: WorkflowPage,
};

const DISCARD_QUESTION = '보내지 않은 내용이 사라져요. 닫을까요?';

export interface TeachDialogProps {
  kind: TeachKind;
  teamId: string | null;
  onCreated: (source: KnowledgeSource) => void;
  onClose: () => void;
}

/** The teach dialog: one page per way of teaching; sends one teaching record. */
export function TeachDialog({ kind, teamId, onCreated, onClose }: TeachDialogProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const [hold, setHold] = useState<Hold>(null);
  const closeGuard = useLatestGuard();
  const sendGuard = useLatestGuard();

  const requestClose = useCallback(async () => {
    if (busy || hold === 'locked') return;
    const ticket = closeGuard.next();
    if (hold === 'confirm') {
      const yes = await confirmDialog({
        title: '보내지 않은 내용이 있어요',
        message: DISCARD_QUESTION,
        confirmLabel: '닫기',
        danger: true,
      });
      if (!yes || !ticket.isCurrent()) return;
    }
    if (kind === 'WORKFLOW' && hold === 'confirm') workflowSession.done();
    onClose();
  }, [busy, hold, kind, onClose, closeGuard]);

  const send = useCallback(
    async (record: PageRecord, files: NamedBlob[]) => {
      const ticket = sendGuard.next();
      setBusy(true);
      setError('');
      try {
        const source = await submitTeaching({ ...record, ...(teamId ? { teamId } : {}) }, files);
        if (ticket.isCurrent()) setBusy(false);
        onCreated(source);
        return true;
      } catch (failure) {
        if (ticket.isCurrent()) {
          setError(userFacingError(failure, '알려주지 못했어요. 잠시 후 다시 해 주세요.'));
          setBusy(false);
        }
        return false;
      }
    },
    [teamId, onCreated, sendGuard],
  );

  const [title, lead] = TITLES[kind];
  const Page = PAGES[kind];
  return (
    <Dialog
      title={title}
      description={lead}
      size="lg"
      className={styles.frame}
      bodyClassName={styles.pageBody}
      closable={!busy && hold !== 'locked'}
      onClose={() => void requestClose()}
    >
      <Page busy={busy} send={send} setHold={setHold} close={onClose} teamId={teamId} />
      {error && (
        <p className={styles.crit} role="alert">
          {error}
        </p>
      )}
    </Dialog>
  );
}
