import { useEffect, useState } from 'react';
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
  useEffect(() => {
    let alive = true;
    newRoomApi.listAgents().then(
      (answer) => alive && setAgents(toAgents(answer)),
      () => alive && setAgents([]),
    );
    return () => {
      alive = false;
    };
  }, []);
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
