import { useEffect, useState } from 'react';
import { agentControlApi } from './agentsApi';
import { startStatusPoller, type StatusMap } from './statusPoller';

/**
 * Run status of the given agents while the caller is mounted. Read again at
 * once whenever the list is reloaded (`version` changes: after a start or a
 * stop), then every 15 s.
 */
export function useRunStatuses(ids: readonly string[], version: unknown): StatusMap {
  const [statuses, setStatuses] = useState<StatusMap>({});
  const key = [...ids].sort().join('\n');
  useEffect(() => {
    if (key === '') return;
    const poller = startStatusPoller({
      ids: key.split('\n'),
      fetchStatus: (id, signal) => agentControlApi.status(id, signal),
      onStatus: (id, status) =>
        setStatuses((old) =>
          old[id]?.status === status.status && old[id]?.vaneStatus === status.vaneStatus
            ? old
            : { ...old, [id]: status },
        ),
    });
    return () => poller.stop();
  }, [key, version]);
  return statuses;
}
