import { storage } from '../../core/storage';

export function readLastTab(rootId: string): string | null {
  return storage.roomTabLast(rootId).get() || null;
}

export function rememberLastTab(rootId: string, tabId: string): void {
  storage.roomTabLast(rootId).set(tabId);
}
