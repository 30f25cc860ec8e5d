import { useEffect, useState } from 'react';
import { useLatestGuard } from '../../core/lib';
import { AgentWizard } from './AgentWizard';
import { newRoomApi } from './newRoomApi';
import { PeopleRoomDialog } from './PeopleRoomDialog';
import { toAgents, type AgentSummary } from './rules';
import { RuntimePicker } from './RuntimePicker';

export interface NewRoomDialogProps {
  kind: 'people' | 'agent';
  onClose: () => void;
  onCreated: (conversationId: string) => void;
}

/** A new agent room: through the runtime picker when the user has agents, else the first-agent wizard. */
function AgentRoomFlow({ onClose, onCreated }: Omit<NewRoomDialogProps, 'kind'>) {
  const [agents, setAgents] = useState<AgentSummary[] | null>(null);
  const guard = useLatestGuard();
  useEffect(() => {
    const ticket = guard.next();
    newRoomApi.listAgents().then(
      (answer) => ticket.isCurrent() && setAgents(toAgents(answer)),
      () => ticket.isCurrent() && setAgents([]),
    );
    return () => guard.cancel();
  }, [guard]);
  if (agents === null) return null;
  return agents.length > 0 ? (
    <RuntimePicker agents={agents} onClose={onClose} onCreated={onCreated} />
  ) : (
    <AgentWizard onClose={onClose} onCreated={onCreated} />
  );
}

export function NewRoomDialog({ kind, onClose, onCreated }: NewRoomDialogProps) {
  return kind === 'people' ? (
    <PeopleRoomDialog onClose={onClose} onCreated={onCreated} />
  ) : (
    <AgentRoomFlow onClose={onClose} onCreated={onCreated} />
  );
}
