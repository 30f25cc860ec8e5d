import type { PcBridge, WorkflowRecording } from '../../core/bridge';

// A workflow recording lives in the host and outlives the knowledge page, which
// is rebuilt when the tray asks to stop. What must survive that rebuild is kept
// here: the scope the recording was started in, and the finished record until a
// review takes it.

let recordingTeamId: string | null | undefined;
let stopping: Promise<WorkflowRecording> | null = null;
let finished: WorkflowRecording | null = null;

export const workflowSession = {
  /** The team the running recording teaches, or undefined when none was started here. */
  teamId: (): string | null | undefined => recordingTeamId,
  started(teamId: string | null): void {
    recordingTeamId = teamId;
    finished = null;
  },
  /** Stops the recording once, however many recorders ask; the record is kept until taken. */
  finish(bridge: PcBridge): Promise<WorkflowRecording> {
    if (!stopping) {
      stopping = bridge.stopWorkflow().then(
        (record) => {
          finished = record;
          stopping = null;
          return record;
        },
        (error: unknown) => {
          stopping = null;
          throw error;
        },
      );
    }
    return stopping;
  },
  /** A record finished, or finishing, that no review has taken yet. */
  hasFinishedRecord: (): boolean => finished !== null || stopping !== null,
  pending: (): Promise<WorkflowRecording> | WorkflowRecording | null => finished ?? stopping,
  /** Hands the finished record to a review; it stays held until sent or discarded. */
  take(): WorkflowRecording | null {
    return finished;
  },
  /** The review was sent or thrown away. */
  done(): void {
    finished = null;
    recordingTeamId = undefined;
  },
};
