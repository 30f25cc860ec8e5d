import {
  AlertCircle,
  Check,
  ChevronDown,
  ChevronRight,
  Clock,
  FileText,
  LayoutGrid,
  Link2,
  Loader2,
  X,
} from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { openExternal } from '../../core/bridge';
import { lazyPart } from '../../core/layout/lazyPart';
import { isSafeUrl } from '../../core/lib';
import { MarkdownView } from '../markdown';
import type { OutputCardProps } from '../viewSpec';
import { presignedUrl } from '../../core/api';
import { taskApi } from './taskApi';
import {
  approvalStatusLabel,
  awaitsApproval,
  decidedAtText,
  durationText,
  lookedLine,
  outputTail,
  requestNeedsClamp,
  STATUS_LABEL,
  taskStatus,
  type TaskStatus,
} from './rules';
import type { TaskArtifact, TaskChange, TaskCommand, Task } from './taskRecord';
import { useTask } from './useTask';
import styles from './approvals.module.css';
import { ui } from '../../core/ui';

const CHIP: Record<TaskStatus, { className: string; icon: ReactNode }> = {
  approval_required: { className: styles.chipCrit, icon: <AlertCircle size={12} /> },
  processing: { className: styles.chipBrand, icon: <Loader2 size={12} className={styles.spin} /> },
  waiting: { className: styles.chipNeutral, icon: <Clock size={12} /> },
  completed: { className: styles.chipOk, icon: <Check size={12} /> },
  failed: { className: styles.chipCrit, icon: <AlertCircle size={12} /> },
  cancelled: { className: styles.chipMuted, icon: <X size={12} /> },
};

export function StatusChip({ status }: { status: unknown }) {
  const mapped = taskStatus(status);
  const chip = CHIP[mapped];
  return (
    <span className={`${styles.chip} ${chip.className}`} data-status={mapped}>
      {chip.icon}
      {STATUS_LABEL[mapped]}
    </span>
  );
}

function Section({ title, count, children, id }: { title: string; count?: number; children: ReactNode; id?: string }) {
  return (
    <section className={styles.section} id={id}>
      <h4 className={styles.sectionTitle}>
        {title}
        {count !== undefined ? ` ${count}` : ''}
      </h4>
      {children}
    </section>
  );
}

function RequestText({ text }: { text: string }) {
  const clampable = useMemo(() => requestNeedsClamp(text), [text]);
  const [open, setOpen] = useState(false);
  return (
    <div>
      <blockquote className={`${styles.quote} ${clampable && !open ? styles.clamped : ''}`}>{text}</blockquote>
      {clampable && (
        <button type="button" className={styles.link} onClick={() => setOpen((v) => !v)}>
          {open ? '접기' : '펼치기'}
        </button>
      )}
    </div>
  );
}

function Expandable({ head, children }: { head: ReactNode; children: () => ReactNode }) {
  const [open, setOpen] = useState(false);
  return (
    <div className={styles.row}>
      <button type="button" className={styles.rowHead} aria-expanded={open} onClick={() => setOpen((v) => !v)}>
        {open ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        {head}
      </button>
      {/* The body is built only while open: a 10 MB output costs nothing until expanded. */}
      {open && <div className={styles.rowBody}>{children()}</div>}
    </div>
  );
}

function ChangeRow({ change }: { change: TaskChange }) {
  return (
    <Expandable
      head={
        <>
          <span className={styles.mono} title={change.path}>
            {change.path}
          </span>
          {change.kind === 'write' && <span className={styles.muted}>새로 씀</span>}
          <span className={styles.added}>+{change.added}</span>
          <span className={styles.removed}>−{change.removed}</span>
        </>
      }
    >
      {() =>
        change.oldText || change.newText ? (
          <>
            {change.oldText && (
              <>
                <span className={styles.muted}>수정 전</span>
                <pre className={`${styles.pre} ${styles.before}`}>{change.oldText}</pre>
              </>
            )}
            {change.newText && (
              <>
                <span className={styles.muted}>수정 후</span>
                <pre className={`${styles.pre} ${styles.after}`}>{change.newText}</pre>
              </>
            )}
          </>
        ) : (
          <span className={styles.muted}>바뀐 내용 기록이 없어요.</span>
        )
      }
    </Expandable>
  );
}

function CommandOutput({ command }: { command: TaskCommand }) {
  const tail = useMemo(() => outputTail(command.output), [command.output]);
  return (
    <>
      {command.description && <span className={styles.muted}>{command.description}</span>}
      {command.output ? (
        <>
          <pre className={`${styles.pre} ${command.failed ? styles.failedBox : ''}`}>{tail.text}</pre>
          {tail.cut && <span className={styles.muted}>출력의 끝부분만 보여요</span>}
        </>
      ) : (
        <span className={styles.muted}>출력이 없어요.</span>
      )}
    </>
  );
}

function CommandRow({ command }: { command: TaskCommand }) {
  return (
    <Expandable
      head={
        <>
          <span className={styles.mono}>$ {command.command}</span>
          {command.durationMs !== undefined && <span className={styles.muted}>{durationText(command.durationMs)}</span>}
          {command.failed && <span className={`${styles.chip} ${styles.chipCrit}`}>실패</span>}
        </>
      }
    >
      {() => <CommandOutput command={command} />}
    </Expandable>
  );
}

function ArtifactRow({
  artifact,
  hasOutputs,
  onNavigate,
  onShowOutputs,
}: {
  artifact: TaskArtifact;
  hasOutputs: boolean;
  onNavigate: (path: string) => void;
  onShowOutputs: () => void;
}) {
  const [opening, setOpening] = useState(false);
  const [failed, setFailed] = useState(false);
  if (artifact.kind === 'transcript') {
    return (
      <Expandable
        head={
          <>
            <span className={styles.mono}>{artifact.title || '받아쓰기'}</span>
            <span className={`${styles.chip} ${styles.chipNeutral}`}>받아쓰기</span>
          </>
        }
      >
        {() =>
          artifact.text ? (
            <pre className={styles.pre}>{artifact.text}</pre>
          ) : (
            <span className={styles.muted}>받아쓴 내용이 없어요.</span>
          )
        }
      </Expandable>
    );
  }
  const openFile = async () => {
    setOpening(true);
    setFailed(false);
    try {
      const url = await presignedUrl(artifact.fileId);
      if (url && isSafeUrl(url)) await openExternal(url);
      else setFailed(true);
    } catch (error) {
      console.error('[TaskDetail] file open failed:', error);
      setFailed(true);
    } finally {
      setOpening(false);
    }
  };
  const openLink = () => {
    // Addresses from a report pass the same rule as any other outside address.
    if (!isSafeUrl(artifact.url)) return;
    if (artifact.url.startsWith('/')) onNavigate(artifact.url);
    else void openExternal(artifact.url);
  };
  let action: ReactNode = null;
  if (artifact.kind === 'file' && artifact.fileId) {
    action = (
      <button type="button" className={ui.button} disabled={opening} onClick={() => void openFile()}>
        {opening && <Loader2 size={12} className={styles.spin} aria-hidden />}
        열기
      </button>
    );
  } else if (artifact.kind === 'link' && isSafeUrl(artifact.url)) {
    action = (
      <button type="button" className={ui.button} onClick={openLink}>
        열기
      </button>
    );
  } else if (artifact.kind === 'view' && hasOutputs) {
    action = (
      <button type="button" className={ui.button} onClick={onShowOutputs}>
        보기
      </button>
    );
  }
  const icon =
    artifact.kind === 'link' ? (
      <Link2 size={14} />
    ) : artifact.kind === 'view' ? (
      <LayoutGrid size={14} />
    ) : (
      <FileText size={14} />
    );
  return (
    <div className={styles.row}>
      <div className={styles.rowHead} style={{ cursor: 'default' }}>
        {icon}
        <span style={{ flex: 1, minWidth: 0 }}>
          <bdi>{artifact.title}</bdi>
          {failed && <div className={styles.error}>파일을 열지 못했어요.</div>}
        </span>
        {action}
      </div>
    </div>
  );
}

function ReportBody({ task, onNavigate }: { task: Task; onNavigate: (path: string) => void }) {
  const report = task.report!;
  const outputsRef = useRef<HTMLDivElement>(null);
  const looked = lookedLine(report.looked);
  return (
    <>
      {report.request && (
        <Section title="요청">
          <RequestText text={report.request} />
        </Section>
      )}
      {report.answer && (report.answer.content || report.answer.isProgress) && (
        <Section title="결과">
          {report.answer.content && (
            <MarkdownView text={report.answer.content} streaming={report.answer.isProgress} onNavigate={onNavigate} />
          )}
          {report.answer.isProgress && (
            <span className={styles.muted}>
              응답을 작성하고 있습니다
              <span className={styles.dots} aria-hidden>
                <span />
                <span />
                <span />
              </span>
            </span>
          )}
        </Section>
      )}
      {report.changes.length > 0 && (
        <Section title="바뀐 파일" count={report.changes.length}>
          {report.changes.map((change, i) => (
            <ChangeRow key={`${change.path}-${i}`} change={change} />
          ))}
        </Section>
      )}
      {report.commands.length > 0 && (
        <Section title="실행한 명령" count={report.commands.length}>
          {report.commands.map((command, i) => (
            <CommandRow key={i} command={command} />
          ))}
        </Section>
      )}
      {report.artifacts.length > 0 && (
        <Section title="만든 자료" count={report.artifacts.length}>
          {report.artifacts.map((artifact, i) => (
            <ArtifactRow
              key={i}
              artifact={artifact}
              hasOutputs={task.outputs.length > 0}
              onNavigate={onNavigate}
              onShowOutputs={() => outputsRef.current?.scrollIntoView({ behavior: 'smooth', block: 'start' })}
            />
          ))}
        </Section>
      )}
      {task.outputs.length > 0 && (
        <div ref={outputsRef}>
          <Outputs task={task} onNavigate={onNavigate} />
        </div>
      )}
      {report.approvals.length > 0 && (
        <Section title="승인" count={report.approvals.length}>
          {report.approvals.map((approval, i) => (
            <div key={i} className={styles.row}>
              <div className={styles.rowHead} style={{ cursor: 'default' }}>
                <span style={{ flex: 1, minWidth: 0 }}>{approval.action}</span>
                <span className={styles.muted}>{decidedAtText(approval.decidedAt)}</span>
                <span className={`${styles.chip} ${styles.chipNeutral}`}>{approvalStatusLabel(approval.status)}</span>
              </div>
            </div>
          ))}
        </Section>
      )}
      {looked && <div className={styles.muted}>{looked}</div>}
    </>
  );
}

// The view-spec blocks come with the first task that has outputs.
const OutputCard = lazyPart<OutputCardProps>(() => import('../viewSpec').then((m) => m.OutputCard), 'inline');

function Outputs({ task, onNavigate }: { task: Task; onNavigate: (path: string) => void }) {
  return (
    <Section title="화면·산출물" count={task.outputs.length}>
      {task.outputs.map((output, i) => (
        <OutputCard
          key={typeof output.id === 'string' ? output.id : i}
          output={output}
          taskId={task.id}
          navigate={onNavigate}
        />
      ))}
    </Section>
  );
}

export interface TaskDetailProps {
  taskId: string;
  conversationId?: string | null;
  onClose: () => void;
  onNavigate: (path: string) => void;
  onStatusChange?: (status: string) => void;
  onApproved?: (taskId: string) => void;
  onRejected?: (taskId: string) => void;
}

/** What a task did and produced, with the decision when it waits for one. */
export function TaskDetail({ taskId, onClose, onNavigate, onStatusChange, onApproved, onRejected }: TaskDetailProps) {
  const { task, loading, failed } = useTask(taskId);
  const [deciding, setDeciding] = useState(false);
  const [decisionFailed, setDecisionFailed] = useState(false);
  const status = task?.status;
  useEffect(() => {
    if (status !== undefined) onStatusChange?.(status);
  }, [status, onStatusChange]);

  const decide = async (approve: boolean) => {
    setDeciding(true);
    setDecisionFailed(false);
    try {
      await (approve ? taskApi.approve(taskId) : taskApi.reject(taskId));
      (approve ? onApproved : onRejected)?.(taskId);
      onClose();
    } catch (error) {
      console.error('[TaskDetail] decision failed:', error);
      setDecisionFailed(true);
    } finally {
      setDeciding(false);
    }
  };

  let body: ReactNode;
  if (loading)
    body = (
      <div className={styles.center}>
        <Loader2 size={20} className={styles.spin} aria-label="불러오는 중" />
      </div>
    );
  else if (failed || !task) body = <div className={styles.center}>작업을 불러올 수 없습니다</div>;
  else if (!task.report)
    body =
      task.outputs.length > 0 ? (
        <Outputs task={task} onNavigate={onNavigate} />
      ) : (
        <div className={styles.muted}>표시할 산출물이 없어요.</div>
      );
  else body = <ReportBody task={task} onNavigate={onNavigate} />;

  return (
    <div className={styles.detailWrap} data-task-view={taskId}>
      <div className={styles.detail}>
        <div className={styles.detailHead}>
          <bdi className={styles.detailTitle}>{task?.title || '작업 상세'}</bdi>
          {task && <StatusChip status={task.status} />}
          <button type="button" className={ui.button} onClick={onClose}>
            닫기
          </button>
        </div>
        <div className={styles.body}>{body}</div>
        {task && awaitsApproval(task.status) && (
          <div className={styles.footer}>
            {decisionFailed && <span className={styles.error}>처리하지 못했어요. 다시 시도해 주세요.</span>}
            <button type="button" className={ui.button} disabled={deciding} onClick={() => void decide(false)}>
              거절
            </button>
            <button
              type="button"
              className={`${ui.button} ${ui.primary}`}
              disabled={deciding}
              onClick={() => void decide(true)}
            >
              승인
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
