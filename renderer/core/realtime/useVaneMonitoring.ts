import { useCallback, useEffect, useRef, useState } from 'react';
import { useSocket } from './useSocket';
import { asRecord } from '../lib';

export interface ProposalStep {
  id: string;
  title: string;
  description?: string;
}

export interface TaskProposal {
  taskId: string;
  title: string;
  summary: string;
  urgency: string;
  steps: ProposalStep[];
  affectedFiles: string[];
  estimatedMinutes: number;
}

export interface TaskProgress {
  step?: string;
  progress?: number;
  log?: string;
  [field: string]: unknown;
}

export type ProposalDecision = 'approved' | 'rejected';

export type MonitorEvent =
  | { id: string; kind: 'info'; roomName: string; text: string }
  | { id: string; kind: 'progress'; progress: TaskProgress }
  | { id: string; kind: 'proposal'; roomName: string; proposal: TaskProposal; resolved?: ProposalDecision };

type NewEntry =
  | Omit<Extract<MonitorEvent, { kind: 'info' }>, 'id'>
  | Omit<Extract<MonitorEvent, { kind: 'progress' }>, 'id'>
  | Omit<Extract<MonitorEvent, { kind: 'proposal' }>, 'id'>;

const ID_PREFIX = { info: 'mon-info', progress: 'mon-prog', proposal: 'mon-prop' } as const;

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function readProposal(value: unknown): TaskProposal {
  const p = asRecord(value);
  return {
    taskId: String(p.taskId ?? ''),
    title: typeof p.title === 'string' ? p.title : '',
    summary: typeof p.summary === 'string' ? p.summary : '',
    urgency: typeof p.urgency === 'string' ? p.urgency : '',
    steps: list(p.steps).map((item) => {
      const step = asRecord(item);
      return {
        id: String(step.id ?? ''),
        title: typeof step.title === 'string' ? step.title : '',
        ...(typeof step.description === 'string' ? { description: step.description } : {}),
      };
    }),
    affectedFiles: list(p.affectedFiles).filter((f): f is string => typeof f === 'string'),
    estimatedMinutes: typeof p.estimatedMinutes === 'number' ? p.estimatedMinutes : 0,
  };
}

/**
 * Proposals and progress of the rooms an agent watches, shown in the open
 * agent room. Events are not filtered by room on purpose.
 */
export function useVaneMonitoring(
  conversationId: string | null | undefined,
  vaneId: string | null | undefined,
  nameOf: (conversationId: string) => string | undefined,
) {
  const room = conversationId || null;
  const { socket, isConnected } = useSocket();
  const [state, setState] = useState<{ room: string | null; events: MonitorEvent[] }>({ room, events: [] });
  const counter = useRef(0);
  const nameRef = useRef(nameOf);
  useEffect(() => {
    nameRef.current = nameOf;
  });

  const events = state.room === room ? state.events : [];

  const append = useCallback(
    (entry: NewEntry) => {
      counter.current += 1;
      const event = { ...entry, id: `${ID_PREFIX[entry.kind]}-${counter.current}` } as MonitorEvent;
      setState((s) => ({ room, events: [...(s.room === room ? s.events : []), event] }));
    },
    [room],
  );

  useEffect(() => {
    if (!isConnected || !room) return;
    const onProposal = (payload: unknown) => {
      const { conversationId: from, proposal } = asRecord(payload);
      const roomName = typeof from === 'string' ? (nameRef.current(from) ?? '') : '';
      append({ kind: 'proposal', roomName, proposal: readProposal(proposal) });
    };
    const onProgress = (payload: unknown) => append({ kind: 'progress', progress: asRecord(payload) as TaskProgress });
    socket.on('task:proposal', onProposal);
    socket.on('task:progress', onProgress);
    return () => {
      socket.off('task:proposal', onProposal);
      socket.off('task:progress', onProgress);
    };
  }, [socket, isConnected, room, append]);

  const startMonitoring = useCallback(
    (conversationIds: string[]) => {
      if (!socket.connected || !vaneId) return;
      for (const id of conversationIds) {
        socket.emit('start_monitoring', { conversationId: id, vaneId, projectContext: '' });
        const roomName = nameRef.current(id) || '대화방';
        append({ kind: 'info', roomName, text: `'${roomName}' 모니터링을 시작했어요.` });
      }
    },
    [socket, vaneId, append],
  );

  const resolveProposal = useCallback(
    (taskId: string, decision: ProposalDecision) => {
      if (!socket.connected || !vaneId) return;
      socket.emit(decision === 'approved' ? 'task:approve' : 'task:reject', { taskId, vaneId });
      setState((s) => ({
        ...s,
        events: s.events.map((e) =>
          e.kind === 'proposal' && e.proposal.taskId === taskId ? { ...e, resolved: decision } : e,
        ),
      }));
    },
    [socket, vaneId],
  );

  return { events, startMonitoring, resolveProposal };
}
