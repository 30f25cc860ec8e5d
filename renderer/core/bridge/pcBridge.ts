import { HOST_COMMANDS, HOST_EVENTS, SHELL_OPERATIONS, type HostCommand } from './contract';
import { hostBridge, type HostBridge } from './hostBridge';
import { dispatchNavigate } from '../navigation/navigate';

// The interface's side of the host commands for the PC: permission, windows,
// screenshots and workflow recording. Present only inside the desktop app.

export interface PcPermissions {
  screen: boolean;
  platform: string;
}

export interface WindowSummary {
  id: number;
  app: string;
  title: string;
  width: number;
  height: number;
  focused: boolean;
}

export interface CapturedImage {
  name: string;
  mime: string;
  base64: string;
  width: number;
  height: number;
}

export interface WorkflowStatus {
  recording: boolean;
  seconds: number;
  events: number;
  shots: number;
}

export interface TimelineEvent {
  at: number;
  kind: string;
  action: string;
  app: string | null;
  window: string | null;
  url: string | null;
  x: number | null;
  y: number | null;
  shotIndex: number | null;
}

export interface WorkflowRecording {
  startedAt: number;
  endedAt: number;
  timeline: TimelineEvent[];
  shots: CapturedImage[];
}

export interface PcBridge {
  permissions(): Promise<PcPermissions>;
  requestScreenPermission(): Promise<boolean>;
  openSettings(kind: string): Promise<void>;
  listWindows(): Promise<WindowSummary[]>;
  capture(windowId: number | null): Promise<CapturedImage>;
  /** Saves bytes under the home folder; answers the path actually written. */
  saveFile(path: string, base64: string): Promise<string>;
  startWorkflow(): Promise<void>;
  workflowStatus(): Promise<WorkflowStatus>;
  stopWorkflow(): Promise<WorkflowRecording>;
  onStopRequested(listener: () => void): () => void;
  consumeStopRequest(): boolean;
  minimizeApp(): Promise<void>;
}

export const WORKFLOW_STOP_EVENT = HOST_EVENTS.workflowStopRequested;

/** A failed host command: the message is the host's own text. */
export class HostCommandError extends Error {
  override name = 'HostCommandError';
}

function asError(failure: unknown): Error {
  if (failure instanceof Error) return failure;
  return new HostCommandError(typeof failure === 'string' ? failure : String(failure));
}

export function createPcBridge(host: HostBridge): PcBridge {
  let stopRequested = false;
  const stopListeners = new Set<() => void>();

  host.listen(WORKFLOW_STOP_EVENT, () => {
    stopRequested = true;
    // The knowledge view holds the recorder; bring it to the front.
    dispatchNavigate({ view: 'knowledge' });
    for (const listener of [...stopListeners]) listener();
  });

  const call = async <T>(command: HostCommand, args?: Record<string, unknown>): Promise<T> => {
    try {
      return await host.invoke<T>(command, args);
    } catch (failure) {
      throw asError(failure);
    }
  };

  return {
    permissions: () => call<PcPermissions>(HOST_COMMANDS.pcPermissions),
    requestScreenPermission: async () => (await call<boolean>(HOST_COMMANDS.pcRequestScreenPermission)) === true,
    openSettings: async (kind) => {
      await call(HOST_COMMANDS.pcOpenSettings, { kind });
    },
    listWindows: async () => (await call<WindowSummary[] | null>(HOST_COMMANDS.pcListWindows)) ?? [],
    capture: (windowId) => call<CapturedImage>(HOST_COMMANDS.pcCapture, { windowId }),
    saveFile: async (path, base64) => String(await call<string>(HOST_COMMANDS.pcSaveFile, { path, base64 })),
    startWorkflow: async () => {
      stopRequested = false;
      await call(HOST_COMMANDS.workflowStart);
    },
    workflowStatus: () => call<WorkflowStatus>(HOST_COMMANDS.workflowStatus),
    stopWorkflow: async () => {
      stopRequested = false;
      return call<WorkflowRecording>(HOST_COMMANDS.workflowStop);
    },
    onStopRequested: (listener) => {
      stopListeners.add(listener);
      return () => stopListeners.delete(listener);
    },
    consumeStopRequest: () => {
      const requested = stopRequested;
      stopRequested = false;
      return requested;
    },
    minimizeApp: async () => {
      try {
        await host.shell(SHELL_OPERATIONS.windowMinimize);
      } catch (failure) {
        throw asError(failure);
      }
    },
  };
}

let created: PcBridge | undefined;

/** The bridge inside the desktop app, created (and subscribed to stop requests) on first use. */
export function getPcBridge(): PcBridge | undefined {
  if (created) return created;
  const host = hostBridge();
  if (!host) return undefined;
  created = createPcBridge(host);
  return created;
}

/** Present only inside the desktop app. */
export const pcBridge: PcBridge | undefined = getPcBridge();
