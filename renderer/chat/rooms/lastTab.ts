import { storage } from '../../core/storage';

const key = (rootId: string) => `room-tab-last:${rootId}`;

export function readLastTab(rootId: string): string | null {
  return storage.get(key(rootId)) || null;
}

export function rememberLastTab(rootId: string, tabId: string): void {
  storage.set(key(rootId), tabId);
}
