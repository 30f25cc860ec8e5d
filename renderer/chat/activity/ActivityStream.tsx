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

// The header's icons never change: the same elements let every live event skip re-drawing them.
const OPEN_MARK = <ChevronDown size={14} aria-hidden />;
const CLOSED_MARK = <ChevronRight size={14} aria-hidden />;
const LIVE_MARK = <LoaderCircle size={13} className="spin" aria-hidden />;

function ActivityStreamView({ events, live, stopping }: ActivityStreamProps) {
  // Each live event extends the last drawn fold rather than folding every event again.
  const [folder] = useState(liveFolder);
  const fold = useMemo(() => folder(events), [folder, events]);
  const steps = fold.steps;
  const [userOpen, setUserOpen] = useState<boolean | null>(null);
  if (steps.length === 0) return null;
  const open = userOpen ?? live;
  // While live the header shows only the count, which the fold keeps; the full summary is read once done.
  const summary = live ? { counted: fold.counted, failures: 0, totalMs: 0 } : summarize(steps);
  const header = streamHeader(summary, live, stopping);
  const { hidden, shown } = visibleSteps(steps, live);
  return (
    <div className={styles.stream} data-activity-stream>
      <button type="button" className={styles.header} aria-expanded={open} onClick={() => setUserOpen(!open)}>
        {open ? OPEN_MARK : CLOSED_MARK}
        {live && LIVE_MARK}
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
