// Pure rules of the composer: long pastes, room tags, the sent content and the double-send guard.

export const LONG_TEXT_MIN_CHARS = 2000;
export const LONG_TEXT_MIN_LINES = 30;
export const TAG_OPTIONS_MAX = 12;
export const REPEAT_WINDOW_MS = 500;

export function countLines(text: string): number {
  return text === '' ? 0 : text.split(/\r\n|\r|\n/).length;
}

export function isLongText(text: string): boolean {
  return text !== '' && (text.length >= LONG_TEXT_MIN_CHARS || countLines(text) >= LONG_TEXT_MIN_LINES);
}

export interface PastedBlock {
  id: string;
  text: string;
  lines: number;
}

export function pastedBlock(text: string, existing: number, now = Date.now()): PastedBlock {
  return { id: `paste-${now}-${existing}`, text, lines: countLines(text) };
}

const TAG_AT_END = /(?:^|\s)@([^\s@]{0,30})$/;

/** The query of an "@" tag being typed at the very end of the text, or null. */
export function tagQuery(text: string): string | null {
  const match = TAG_AT_END.exec(text);
  return match ? match[1] : null;
}

/** Removes "@query" from the end of the text once a room is picked. */
export function removeTagQuery(text: string, query: string): string {
  const tail = `@${query}`;
  return text.endsWith(tail) ? text.slice(0, text.length - tail.length) : text;
}

export interface TagOption {
  id: string;
  label: string;
  isVane: boolean;
}

export function tagOptions(
  rooms: readonly { id: string; name?: string; isVane?: boolean }[],
  openId: string | null,
  query: string,
): TagOption[] {
  const q = query.toLowerCase();
  const out: TagOption[] = [];
  for (const room of rooms) {
    if (room.id === openId) continue;
    const label = room.name || '대화';
    if (!label.toLowerCase().includes(q)) continue;
    out.push({ id: room.id, label, isVane: room.isVane === true });
    if (out.length >= TAG_OPTIONS_MAX) break;
  }
  return out;
}

/** What a send carries: the trimmed text, then the pasted blocks, each after a blank line. */
export function composeContent(text: string, blocks: readonly PastedBlock[]): string {
  const trimmed = text.trim();
  if (blocks.length === 0) return trimmed;
  const pasted = blocks.map((b) => b.text).join('\n\n');
  return trimmed === '' ? pasted : `${trimmed}\n\n${pasted}`;
}

export const FILE_ONLY_CONTENT = '(파일 첨부)';

/**
 * What the field keeps once a send went out; typing goes on while a send is on its way. Text added after what
 * was sent stays; a field that still holds what was sent, or a part of it (a composing syllable's commit that
 * never reached it), empties; a field rewritten meanwhile is kept as it is.
 */
export function textAfterSend(current: string, sent: string): string {
  if (sent.startsWith(current)) return '';
  if (current.startsWith(sent)) return current.slice(sent.length).replace(/^\s+/, '');
  return current;
}

/**
 * Keeps a repeated Enter or a click racing a key press from sending twice:
 * one send at a time, and the same content without files not again within 500 ms.
 * The remembered content is forgotten one second after a send.
 */
export class SendGuard {
  private running = false;
  private last: { content: string; at: number } | null = null;
  private forgetTimer: ReturnType<typeof setTimeout> | undefined;

  begin(content: string, hasFiles: boolean, now = Date.now()): boolean {
    if (this.running) return false;
    if (this.last && !hasFiles && this.last.content === content && now - this.last.at < REPEAT_WINDOW_MS) {
      return false;
    }
    this.running = true;
    this.last = { content, at: now };
    return true;
  }

  /** A send that went out: the content is forgotten after a second. */
  sent(): void {
    clearTimeout(this.forgetTimer);
    this.forgetTimer = setTimeout(() => {
      this.last = null;
    }, 1000);
  }

  /** A send that failed before anything went out may be retried at once. */
  failed(): void {
    this.last = null;
  }

  end(): void {
    this.running = false;
  }

  get isRunning(): boolean {
    return this.running;
  }

  dispose(): void {
    clearTimeout(this.forgetTimer);
  }
}
