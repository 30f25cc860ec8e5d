import { useSyncExternalStore } from 'react';

// The open dialogs and menus, topmost last. Escape goes to the topmost only, and a
// tooltip hides when a new layer opens over it.
interface Layer {
  id: number;
  onEscape: () => void;
}

let stack: Layer[] = [];
let opened = 0;
let nextId = 1;
const listeners = new Set<() => void>();

function notify() {
  listeners.forEach((listener) => listener());
}

function onKeyDown(event: KeyboardEvent) {
  if (event.key !== 'Escape' || event.isComposing || event.defaultPrevented) return;
  const top = stack.at(-1);
  if (!top) return;
  // A busy layer swallows Escape too, so the one below never closes instead.
  event.preventDefault();
  event.stopPropagation();
  top.onEscape();
}

/** Registers a layer; returns its id and the function that removes it. */
export function pushLayer(onEscape: () => void): { id: number; remove: () => void } {
  const id = nextId++;
  if (stack.length === 0) window.addEventListener('keydown', onKeyDown, true);
  stack = [...stack, { id, onEscape }];
  opened += 1;
  notify();
  return {
    id,
    remove: () => {
      stack = stack.filter((layer) => layer.id !== id);
      if (stack.length === 0) window.removeEventListener('keydown', onKeyDown, true);
      notify();
    },
  };
}

export function isTopLayer(id: number): boolean {
  return stack.at(-1)?.id === id;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Grows every time a dialog or menu opens. */
export function useLayersOpened(): number {
  return useSyncExternalStore(
    subscribe,
    () => opened,
    () => opened,
  );
}
