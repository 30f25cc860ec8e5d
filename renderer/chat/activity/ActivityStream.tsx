import { ChevronDown, ChevronRight, LoaderCircle } from 'lucide-react';
import { memo, useMemo, useState } from 'react';
import type { ActivityEvent } from './activityEvent';
import { liveFolder } from './fold';
import { StepRow } from './StepRow';
import { streamHeader, summarize, visibleSteps } from './streamRules';
import styles from './activity.module.css';

export interface ActivityStreamProps {
  events: readonly ActivityEvent[];
  live: boolean;
  stopping: boolean;
}

function ActivityStreamView({ events, live, stopping }: ActivityStreamProps) {
  // Each live event extends the last drawn fold rather than folding every event again.
  const [folder] = useState(liveFolder);
  const steps = useMemo(() => folder(events), [folder, events]);
  const [userOpen, setUserOpen] = useState<boolean | null>(null);
  if (steps.length === 0) return null;
  const open = userOpen ?? live;
  const header = streamHeader(summarize(steps), live, stopping);
  const { hidden, shown } = visibleSteps(steps, live);
  return (
    <div className={styles.stream} data-activity-stream>
      <button type="button" className={styles.header} aria-expanded={open} onClick={() => setUserOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden /> : <ChevronRight size={14} aria-hidden />}
        {live && <LoaderCircle size={13} className="spin" aria-hidden />}
        <span>{header.main}</span>
        {header.failures && <span className={styles.failures}>{header.failures}</span>}
      </button>
      {open && (
        <div className={styles.list}>
          {hidden > 0 && <div className={styles.omitted}>앞선 {hidden}단계 생략</div>}
          {shown.map((step) => (
            <StepRow key={step.key} step={step} />
          ))}
        </div>
      )}
    </div>
  );
}

export const ActivityStream = memo(ActivityStreamView);
