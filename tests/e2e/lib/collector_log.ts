// The script engine's collector log (JSC_logGC=1 in the app's environment), read for the JS heap: each collection
// ends with "[GC<heap>: … => <size>kb, … END]", its start names the kind ("EdenCollection"/"FullCollection").
// The app's processes hold several heaps (the page's, small ones of the host's own); the largest is the page's.

export interface HeapFigures {
  /** The heap's size after its latest collection. */
  afterMiB: number;
  /** The size after its latest full collection, when it had one. */
  lastFullMiB?: number;
  /** Collections seen on this heap so far, and how many of them were full ones. */
  collections: number;
  fullCollections: number;
}

const START = /\[GC<(0x[0-9a-f]+)>: START [^\n]*?=> (Eden|Full)Collection/g;
const END = /\[GC<(0x[0-9a-f]+)>: [^\n]*?=> (\d+)kb, p=[^\n]*?END\]/g;

export class CollectorLog {
  private readonly heaps = new Map<
    string,
    { kind: string; after: number; lastFull?: number; collections: number; fullCollections: number }
  >();
  private offset = 0;

  /** Reads what `text` (the whole output so far) added since the last call; the page's heap, if any was seen. */
  read(text: string): HeapFigures | undefined {
    // A line cut at the end of the text is read whole next time.
    const end = text.lastIndexOf('\n') + 1;
    const chunk = text.slice(this.offset, Math.max(this.offset, end));
    this.offset = Math.max(this.offset, end);
    const events: { at: number; heap: string; kind?: string; after?: number }[] = [];
    for (const m of chunk.matchAll(START)) events.push({ at: m.index, heap: m[1], kind: m[2] });
    for (const m of chunk.matchAll(END)) events.push({ at: m.index, heap: m[1], after: Number(m[2]) });
    events.sort((a, b) => a.at - b.at);
    for (const e of events) {
      const heap = this.heaps.get(e.heap) ?? { kind: 'Eden', after: 0, collections: 0, fullCollections: 0 };
      this.heaps.set(e.heap, heap);
      if (e.kind) heap.kind = e.kind;
      if (e.after === undefined) continue;
      heap.after = e.after;
      heap.collections += 1;
      if (heap.kind === 'Full') {
        heap.lastFull = e.after;
        heap.fullCollections += 1;
      }
    }
    let page: { after: number; lastFull?: number; collections: number; fullCollections: number } | undefined;
    for (const heap of this.heaps.values()) if (!page || heap.after > page.after) page = heap;
    if (!page) return undefined;
    return {
      afterMiB: page.after / 1024,
      lastFullMiB: page.lastFull === undefined ? undefined : page.lastFull / 1024,
      collections: page.collections,
      fullCollections: page.fullCollections,
    };
  }
}
