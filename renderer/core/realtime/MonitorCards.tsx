import type { MonitorEvent, ProposalDecision, TaskProposal } from './useVaneMonitoring';

const SHOWN_FILES = 6;

export function clampPercent(value: unknown): number {
  const n = typeof value === 'number' && Number.isFinite(value) ? value : 0;
  return Math.min(100, Math.max(0, n));
}

/** "영향: a, b … 외 3개" for the affected files of a proposal; empty when there are none. */
export function affectedFilesLine(files: readonly string[]): string {
  if (files.length === 0) return '';
  const shown = files.slice(0, SHOWN_FILES).join(', ');
  const more = files.length - SHOWN_FILES;
  return `영향: ${shown}${more > 0 ? ` 외 ${more}개` : ''}`;
}

function urgencyClass(urgency: string): string {
  if (urgency === 'high') return 'monitor-chip is-crit';
  if (urgency === 'low') return 'monitor-chip is-low';
  return 'monitor-chip is-warn';
}

function RoomTag({ name }: { name: string | undefined }) {
  return name ? (
    <span className="monitor-card__room">
      [<bdi>{name}</bdi>]
    </span>
  ) : null;
}

function ProposalCard({
  event,
  onResolve,
}: {
  event: Extract<MonitorEvent, { kind: 'proposal' }>;
  onResolve: (taskId: string, decision: ProposalDecision) => void;
}) {
  const proposal: TaskProposal = event.proposal;
  const files = affectedFilesLine(proposal.affectedFiles);
  return (
    <div className="monitor-card monitor-card--proposal" data-monitor="proposal">
      <div className="monitor-card__head">
        <RoomTag name={event.roomName} />
        <strong className="monitor-card__title">{proposal.title}</strong>
        <span className={urgencyClass(proposal.urgency)}>{proposal.urgency}</span>
      </div>
      {proposal.summary && <p className="monitor-card__summary">{proposal.summary}</p>}
      {proposal.steps.length > 0 && (
        <ol className="monitor-card__steps">
          {proposal.steps.map((step, index) => (
            <li key={step.id || index}>
              <strong>{step.title}</strong>
              {step.description ? ` — ${step.description}` : ''}
            </li>
          ))}
        </ol>
      )}
      {files && <p className="monitor-card__files">{files}</p>}
      <p className="monitor-card__estimate">예상 {proposal.estimatedMinutes}분</p>
      {event.resolved ? (
        <p className={event.resolved === 'approved' ? 'monitor-card__resolved is-ok' : 'monitor-card__resolved'}>
          {event.resolved === 'approved' ? '승인됨 — 작업을 진행합니다.' : '거절됨'}
        </p>
      ) : (
        <div className="monitor-card__actions">
          <button
            type="button"
            className="monitor-button is-primary"
            onClick={() => onResolve(proposal.taskId, 'approved')}
          >
            승인
          </button>
          <button type="button" className="monitor-button" onClick={() => onResolve(proposal.taskId, 'rejected')}>
            거절
          </button>
        </div>
      )}
    </div>
  );
}

function ProgressCard({
  event,
  roomName,
}: {
  event: Extract<MonitorEvent, { kind: 'progress' }>;
  roomName: string | undefined;
}) {
  const percent = clampPercent(event.progress.progress);
  return (
    <div className="monitor-card" data-monitor="progress">
      <div className="monitor-card__head">
        <RoomTag name={roomName} />
        <span className="monitor-card__step">{event.progress.step ?? ''}</span>
        <span className="monitor-card__percent">{percent}%</span>
      </div>
      <div className="monitor-bar" role="progressbar" aria-valuenow={percent} aria-valuemin={0} aria-valuemax={100}>
        <div className="monitor-bar__fill" style={{ width: `${percent}%` }} />
      </div>
      {event.progress.log && <p className="monitor-card__log">{event.progress.log}</p>}
    </div>
  );
}

/** A room's monitor list, one card per entry, shown below its messages. */
export function MonitorCards({
  events,
  onResolve,
}: {
  events: readonly MonitorEvent[];
  onResolve: (taskId: string, decision: ProposalDecision) => void;
}) {
  if (events.length === 0) return null;
  return (
    <div className="monitor-list">
      {events.map((event) => {
        switch (event.kind) {
          case 'info':
            return (
              <div key={event.id} className="monitor-info" data-monitor="info">
                <span className="monitor-info__dot" aria-hidden="true" />
                {event.roomName && (
                  <strong>
                    [<bdi>{event.roomName}</bdi>]{' '}
                  </strong>
                )}
                {event.text}
              </div>
            );
          case 'progress': {
            const name = (event.progress as { roomName?: unknown }).roomName;
            return <ProgressCard key={event.id} event={event} roomName={typeof name === 'string' ? name : undefined} />;
          }
          case 'proposal':
            return <ProposalCard key={event.id} event={event} onResolve={onResolve} />;
        }
      })}
    </div>
  );
}
