import type { HostCommand, HostEvent, ShellOperation } from './contract';

// The shell's bridge object, present only inside the desktop app (and only
// in the top frame of our own origin).
export interface HostBridge {
  invoke<T = unknown>(command: HostCommand, args?: Record<string, unknown>): Promise<T>;
  shell<T = unknown>(operation: ShellOperation, args?: Record<string, unknown>): Promise<T>;
  listen(event: HostEvent, handler: (e: { event: string; payload: unknown }) => void): () => void;
  emit(event: string, payload?: unknown): Promise<void>;
}

declare global {
  interface Window {
    __ORVANE__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__ORVANE__;
}

export function isDesktopHost(): boolean {
  return hostBridge() !== undefined;
}
