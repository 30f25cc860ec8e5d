import { createStore } from './store';

export type ToastKind = 'ok' | 'error' | 'info';

export interface ToastItem {
  id: number;
  kind: ToastKind;
  text: string;
}

export const SHOWN_MS: Record<ToastKind, number> = { ok: 4000, info: 4000, error: 7000 };
const MAX_SHOWN = 3;

export const toasts = createStore<ToastItem[]>([]);
let nextId = 1;

export function dismissToast(id: number): void {
  toasts.set(toasts.get().filter((t) => t.id !== id));
}

/** Shows a short note over the screen; it goes away by itself (errors stay longer) or by its close button. */
export function showToast(text: string, kind: ToastKind = 'error'): void {
  const id = nextId++;
  // The same text again replaces the old one instead of stacking copies.
  const kept = toasts.get().filter((t) => t.text !== text);
  toasts.set([...kept, { id, kind, text }].slice(-MAX_SHOWN));
  setTimeout(() => dismissToast(id), SHOWN_MS[kind]);
}
