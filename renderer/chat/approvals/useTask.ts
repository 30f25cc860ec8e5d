import { useCallback, useEffect, useRef, useState } from 'react';
import { isAbort, useLatestGuard } from '../../core/lib';
import { taskApi } from './taskApi';
import { isTaskRunning } from './rules';
import { readTaskAnswer, sameJson, type Task } from './taskRecord';

export const POLL_MS = 4000;

export interface TaskState {
  task: Task | null;
  loading: boolean;
  failed: boolean;
}

/**
 * Loads a task and reloads it every 4 s while it runs. A poll starts only after the
 * previous answer, so a slow service never has two in flight; a failed poll keeps the
 * task on screen and polls again.
 */
export function useTask(taskId: string): TaskState {
  const [state, setState] = useState<TaskState & { id: string }>({
    id: taskId,
    task: null,
    loading: true,
    failed: false,
  });
  const guard = useLatestGuard();
  const raw = useRef<unknown>(undefined);

  const load = useCallback(
    async (first: boolean): Promise<boolean> => {
      const ticket = guard.next();
      try {
        const answer = await taskApi.getTask(taskId, ticket.signal);
        if (!ticket.isCurrent()) return false;
        const task = readTaskAnswer(answer);
        if (!task) throw new Error('not a task');
        // An unchanged poll changes nothing on screen.
        if (first || !sameJson(raw.current, answer)) {
          raw.current = answer;
          setState({ id: taskId, task, loading: false, failed: false });
        }
        return isTaskRunning(task);
      } catch (error) {
        if (!ticket.isCurrent() || isAbort(error)) return false;
        console.error('[TaskDetail] load failed:', error);
        if (first) {
          setState({ id: taskId, task: null, loading: false, failed: true });
          return false;
        }
        return true;
      }
    },
    [guard, taskId],
  );

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let stopped = false;
    raw.current = undefined;
    const run = (first: boolean) => {
      void load(first).then((again) => {
        if (!stopped && again) timer = setTimeout(() => run(false), POLL_MS);
      });
    };
    run(true);
    return () => {
      stopped = true;
      if (timer !== undefined) clearTimeout(timer);
      guard.cancel();
    };
  }, [load, guard]);

  // A new task id shows the spinner at once, never the previous task.
  if (state.id !== taskId) return { task: null, loading: true, failed: false };
  return { task: state.task, loading: state.loading, failed: state.failed };
}
