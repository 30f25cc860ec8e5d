import {
  Ban,
  BookOpen,
  Check,
  FilePen,
  FileText,
  FolderSearch,
  GitBranch,
  Globe,
  Info,
  ListChecks,
  LoaderCircle,
  Monitor,
  Search,
  ShieldAlert,
  Terminal,
  Wrench,
  X,
  type LucideIcon,
} from 'lucide-react';
import { memo, useState } from 'react';
import { formatDuration, type ActivityStep } from './fold';
import { StepDetails } from './StepDetails';
import { hasDetails, stepIcon, type StepIcon } from './streamRules';
import styles from './activity.module.css';

const ICONS: Record<StepIcon, LucideIcon> = {
  stop: Ban,
  approval: ShieldAlert,
  note: Info,
  browser: Monitor,
  read: FileText,
  edit: FilePen,
  terminal: Terminal,
  grep: Search,
  glob: FolderSearch,
  web: Globe,
  todo: ListChecks,
  branch: GitBranch,
  tool: Wrench,
};

export const KnowledgeIcon = BookOpen;

function StatusMark({ status }: { status: ActivityStep['status'] }) {
  if (status === 'running') return <LoaderCircle size={13} className="spin" aria-label="진행 중" />;
  if (status === 'error') return <X size={13} className={styles.crit} aria-label="실패" />;
  if (status === 'stopped') return <Ban size={13} className={styles.muted} aria-label="중단됨" />;
  return <Check size={13} className={styles.ok} aria-label="완료" />;
}

function StepRowView({ step }: { step: ActivityStep }) {
  const [open, setOpen] = useState(false);
  const Icon = ICONS[stepIcon(step)];
  const details = hasDetails(step);
  const plain = step.kind === 'note' || step.kind === 'stop';
  const duration = step.status !== 'running' && (step.durationMs ?? 0) > 0 ? formatDuration(step.durationMs) : '';
  const toggle = () => details && setOpen((v) => !v);
  return (
    <div data-step={step.key}>
      <div className={styles.row}>
        <Icon size={14} className={`${styles.icon} ${step.status === 'error' ? styles.iconError : ''}`} aria-hidden />
        <button
          type="button"
          className={`${styles.summary} ${plain ? styles.summaryPlain : ''}`}
          title={step.summary}
          onClick={toggle}
        >
          {step.summary}
        </button>
        {details && (
          <button type="button" className={styles.toggle} aria-expanded={open} onClick={toggle}>
            자세히
          </button>
        )}
        {duration && <span className={styles.duration}>{duration}</span>}
        <StatusMark status={step.status} />
      </div>
      {open && details && <StepDetails step={step} />}
    </div>
  );
}

function sameStep(a: { step: ActivityStep }, b: { step: ActivityStep }): boolean {
  const x = a.step;
  const y = b.step;
  return (
    x.key === y.key &&
    x.status === y.status &&
    x.summary === y.summary &&
    x.durationMs === y.durationMs &&
    x.start === y.start &&
    x.end === y.end
  );
}

/** One step; re-drawn only when the step itself changes, not on every new event of the answer. */
export const StepRow = memo(StepRowView, sameStep);
