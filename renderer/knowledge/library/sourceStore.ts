import { useCallback, useSyncExternalStore } from 'react';
import type { KnowledgeSource } from '../records';
import { applySourceEvent, type SourceEvent } from './sourceEvents';

/**
 * The taught sources of one page. A live event changes one source's state, not
 * the list's order or length: it notifies only that source's subscribers, so
 * the page renders again only for a new list and a row only for its own source.
 */
export interface SourceStore {
  /** The newest list (null while loading). */
  list(): KnowledgeSource[] | null;
  /** Changes only when the list is replaced, not when an event updates a source in it. */
  shape(): number;
  source(id: string): KnowledgeSource | undefined;
  set(list: KnowledgeSource[] | null): void;
  /** Applies the event; the source as it was before, or undefined when the list does not hold it. */
  apply(event: SourceEvent): KnowledgeSource | undefined;
  subscribeShape(listener: () => void): () => void;
  subscribeSource(id: string, listener: () => void): () => void;
}

export function createSourceStore(): SourceStore {
  let list: KnowledgeSource[] | null = null;
  let shape = 0;
  // Position of each id's first entry, as applySourceEvent finds it.
  let index = new Map<string, number>();
  const shapeListeners = new Set<() => void>();
  const sourceListeners = new Map<string, Set<() => void>>();

  return {
    list: () => list,
    shape: () => shape,
    source(id) {
      const at = index.get(id);
      return at === undefined || !list ? undefined : list[at];
    },
    set(next) {
      list = next;
      index = new Map();
      next?.forEach((s, at) => {
        if (!index.has(s.id)) index.set(s.id, at);
      });
      shape += 1;
      for (const listener of [...shapeListeners]) listener();
      for (const listeners of [...sourceListeners.values()]) for (const listener of [...listeners]) listener();
    },
    apply(event) {
      if (!list) return undefined;
      const before = list[index.get(event.id) ?? -1] as KnowledgeSource | undefined;
      if (!before) return undefined;
      list = applySourceEvent(list, event);
      for (const listener of [...(sourceListeners.get(event.id) ?? [])]) listener();
      return before;
    },
    subscribeShape(listener) {
      shapeListeners.add(listener);
      return () => shapeListeners.delete(listener);
    },
    subscribeSource(id, listener) {
      const listeners = sourceListeners.get(id) ?? new Set();
      sourceListeners.set(id, listeners);
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
        if (listeners.size === 0) sourceListeners.delete(id);
      };
    },
  };
}

/** The list, re-rendering the caller only when it is replaced. */
export function useSourceList(store: SourceStore): KnowledgeSource[] | null {
  useSyncExternalStore(store.subscribeShape, store.shape);
  return store.list();
}

/** One source, re-rendering the caller only when that source changes. */
export function useLiveSource(store: SourceStore, id: string): KnowledgeSource | undefined {
  const subscribe = useCallback((listener: () => void) => store.subscribeSource(id, listener), [store, id]);
  const read = useCallback(() => store.source(id), [store, id]);
  return useSyncExternalStore(subscribe, read);
}
