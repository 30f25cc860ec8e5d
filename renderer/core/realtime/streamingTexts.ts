import { useEffect, useState } from 'react';
import type { ChatMessage } from './messageMerge';

/**
 * The newest text of each answer that streamed in the open room. A flush that only grows an
 * answer's text lands here and not in the room's list, so only that answer's row draws it; the
 * list takes the text at the answer's changes of state (first text, finish) and whenever every
 * text must be in it (find). An id kept here always holds the newest text the room has seen,
 * so a row reads its text here first, then in the list.
 */
export class StreamingTexts {
  private readonly texts = new Map<string, string>();
  private readonly listeners = new Map<string, Set<() => void>>();

  get(id: string): string | undefined {
    return this.texts.get(id);
  }

  has(id: string): boolean {
    return this.texts.has(id);
  }

  set(id: string, text: string): void {
    if (this.texts.get(id) === text) return;
    this.texts.set(id, text);
    this.listeners.get(id)?.forEach((listener) => listener());
  }

  /** The kept texts as updates that bring a list up to them. */
  entries(): IterableIterator<[string, string]> {
    return this.texts.entries();
  }

  /** A list read anew (history, another room): its texts are the newest; the ones it lacks are dropped. */
  reset(list: readonly ChatMessage[]): void {
    if (this.texts.size === 0) return;
    const byId = new Map(list.map((m) => [m.id, m]));
    for (const id of [...this.texts.keys()]) {
      const content = byId.get(id)?.content;
      if (typeof content === 'string') this.set(id, content);
      else this.texts.delete(id);
    }
  }

  subscribe(id: string, listener: () => void): () => void {
    let set = this.listeners.get(id);
    if (!set) this.listeners.set(id, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0) this.listeners.delete(id);
    };
  }
}

/**
 * A message's text: the streamed one when it is ahead of the list's. A new text is taken as a
 * state update of the usual priority, not a store read: flushes that arrive close together
 * render once, in the same pass as any list update of that moment.
 */
export function useStreamingText(texts: StreamingTexts | undefined, id: string, listed: string): string {
  const [streamed, setStreamed] = useState(() => ({ texts, id, text: texts?.get(id) }));
  const drawn = streamed.texts === texts && streamed.id === id ? streamed.text : texts?.get(id);
  useEffect(() => {
    if (!texts) return undefined;
    const read = () => setStreamed({ texts, id, text: texts.get(id) });
    // A text kept between the render and this subscription is taken now.
    if (texts.get(id) !== drawn) read();
    return texts.subscribe(id, read);
    // `drawn` is only what the render showed, read once when subscribing.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [texts, id]);
  return drawn ?? listed;
}
