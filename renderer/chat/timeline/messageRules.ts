import { AGENT_SENDER_ID, type ChatMessage } from '../../core/realtime/messageMerge';
import { isRecord } from '../../core/lib';

export interface ShownMessage {
  message: ChatMessage;
  id: string;
  content: string;
  isOwn: boolean;
  isAI: boolean;
  /** Agent-side: the agent's, or in an agent room anything not sent by the user. */
  agentSide: boolean;
  inProgress: boolean;
  /** Time of day, formatted on first read (only drawn messages pay for it). */
  readonly time: string;
  senderName: string;
}

let clock: Intl.DateTimeFormat | null = null;

/** Time of day, Korean locale, two-digit hour and minute; "" for a missing or invalid time. */
export function messageTime(value: unknown): string {
  if (typeof value !== 'string' && typeof value !== 'number') return '';
  if (value === '') return '';
  const at = new Date(value).getTime();
  if (!Number.isFinite(at)) return '';
  clock ??= new Intl.DateTimeFormat('ko-KR', { hour: '2-digit', minute: '2-digit' });
  return clock.format(at);
}

function progressOf(message: ChatMessage): boolean {
  if (typeof message.isProgress === 'boolean') return message.isProgress;
  return isRecord(message.aiMetadata) && message.aiMetadata.inProgress === true;
}

// A class, not a literal with its own getter: a room of 10,000 messages makes 10,000 of
// these on open, and a prototype getter keeps each one a small plain object.
class Shown implements ShownMessage {
  readonly id: string;
  readonly content: string;
  readonly agentSide: boolean;
  readonly inProgress: boolean;
  readonly senderName: string;
  #time: string | null = null;
  constructor(
    readonly message: ChatMessage,
    readonly isOwn: boolean,
    readonly isAI: boolean,
    agentRoom: boolean,
  ) {
    const sender = isRecord(message.sender) ? message.sender : null;
    this.id = String(message.id);
    this.content = typeof message.content === 'string' ? message.content : '';
    this.agentSide = isAI || (agentRoom && !isOwn);
    this.inProgress = progressOf(message);
    this.senderName =
      (sender && typeof sender.name === 'string' && sender.name) ||
      (typeof message.senderName === 'string' ? message.senderName : '');
  }
  get time(): string {
    this.#time ??= messageTime(this.message.createdAt ?? this.message.timestamp);
    return this.#time;
  }
}

const shownKey = (userId: string | null, agentRoom: boolean) => `${userId ?? ''}|${agentRoom ? 1 : 0}`;

function toShown(message: ChatMessage, userId: string | null, agentRoom: boolean): Shown {
  const isAI = message.senderId === AGENT_SENDER_ID || message.isAI === true;
  const isOwn = userId !== null && message.senderId === userId;
  return new Shown(message, isOwn, isAI, agentRoom);
}

export type ShownReader = (
  messages: readonly ChatMessage[],
  blocked: ReadonlySet<string>,
  userId: string | null,
  agentRoom: boolean,
) => ShownMessage[];

/**
 * Reads a room's list into shown messages, keeping the entry of the list read
 * before wherever the same message object sits at the same place. Live updates
 * append a message or replace one (a new object), so the others keep their
 * entries and their drawn rows are not re-drawn.
 */
export function createShownReader(): ShownReader {
  let last: {
    messages: readonly ChatMessage[];
    key: string;
    entries: (Shown | undefined)[];
    /** Nothing was hidden: `entries` is the list read. */
    whole: boolean;
  } | null = null;
  return (messages, blocked, userId, agentRoom) => {
    const key = shownKey(userId, agentRoom);
    const before = last !== null && last.key === key ? last : null;
    if (blocked.size === 0 && before?.whole) {
      // The live path: a copy of the entries read before, with the replaced or added messages read anew.
      const entries = before.entries.slice(0, messages.length);
      for (let i = 0; i < messages.length; i += 1) {
        if (i >= before.messages.length || messages[i] !== before.messages[i]) {
          entries[i] = toShown(messages[i], userId, agentRoom);
        }
      }
      last = { messages, key, entries, whole: true };
      return entries as Shown[];
    }
    const entries = new Array<Shown | undefined>(messages.length);
    const out: ShownMessage[] = [];
    for (let i = 0; i < messages.length; i += 1) {
      const message = messages[i];
      if (blocked.size > 0 && typeof message.senderId === 'string' && blocked.has(message.senderId)) continue;
      const known = before !== null && before.messages[i] === message ? before.entries[i] : undefined;
      const shown = known ?? toShown(message, userId, agentRoom);
      entries[i] = shown;
      out.push(shown);
    }
    last = { messages, key, entries, whole: out.length === messages.length };
    return out;
  };
}

/** A list read on its own, with nothing kept from an earlier read. */
export function shownMessages(
  messages: readonly ChatMessage[],
  blocked: ReadonlySet<string>,
  userId: string | null,
  agentRoom: boolean,
): ShownMessage[] {
  return createShownReader()(messages, blocked, userId, agentRoom);
}

/**
 * Whether two reads of a list show the same rows: the same messages in the same places,
 * each on the same side, whatever their texts and states.
 */
export function sameRows(
  before: readonly Pick<ShownMessage, 'id' | 'agentSide'>[],
  after: readonly Pick<ShownMessage, 'id' | 'agentSide'>[],
): boolean {
  if (before.length !== after.length) return false;
  for (let i = 0; i < after.length; i += 1) {
    const a = before[i];
    const b = after[i];
    if (a !== b && (a.id !== b.id || a.agentSide !== b.agentSide)) return false;
  }
  return true;
}

/** Gives back the list it gave before for as long as the rows stay the same (`sameRows`). */
export function rowsKeeper<T extends Pick<ShownMessage, 'id' | 'agentSide'>>(): (list: readonly T[]) => readonly T[] {
  let kept: readonly T[] | null = null;
  return (list) => {
    if (kept === null || (kept !== list && !sameRows(kept, list))) kept = list;
    return kept;
  };
}

/** The last agent message still being written, if any. */
export function respondingMessage(shown: readonly ShownMessage[]): ShownMessage | null {
  for (let i = shown.length - 1; i >= 0; i -= 1) {
    if (shown[i].message.senderId === AGENT_SENDER_ID && shown[i].inProgress) return shown[i];
  }
  return null;
}

/** The status line of an agent-side message in progress. */
export function progressStatusLine(stopping: boolean, statusText: string, hasSteps: boolean): string {
  if (stopping) return '멈추는 중이에요';
  if (statusText) return statusText;
  return hasSteps ? '작업하고 있어요' : '응답을 작성하고 있습니다';
}

/** Text of a command in the sticky bar: white space collapsed to one space. */
export function commandLine(text: string): string {
  return text.replace(/\s+/g, ' ').trim();
}

/**
 * The current command of the sticky bar: the last command whose top lies above
 * the timeline's top plus the bar's height. `tops` are offsets inside the scrolled content.
 */
export function currentCommandIndex(tops: readonly number[], scrollTop: number, barHeight = 36): number {
  let found = -1;
  for (let i = 0; i < tops.length; i += 1) {
    if (tops[i] < scrollTop + barHeight) found = i;
    else break;
  }
  return found;
}

/**
 * `currentCommandIndex` for the commands in `rows` of a list at `listTop` whose
 * row offsets only grow down the list: found by halving instead of a walk from the top.
 */
export function lastCommandAbove(
  rows: readonly number[],
  offsets: ArrayLike<number>,
  listTop: number,
  scrollTop: number,
  barHeight = 36,
): number {
  let lo = 0;
  let hi = rows.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (listTop + offsets[rows[mid]] < scrollTop + barHeight) lo = mid + 1;
    else hi = mid;
  }
  return lo - 1;
}

/** Where to scroll so that a command sits 40 px below the top. */
export function commandScrollTarget(offsetTop: number, barHeight = 36): number {
  return Math.max(0, offsetTop - barHeight - 4);
}

export const ANSWER_STARTED = '바네가 답을 쓰기 시작했어요.';
export const ANSWER_FINISHED = '바네가 답을 마쳤어요.';

/**
 * What the live region says about agent answers, once when one starts and once
 * when it completes; never while it streams. `seen` maps the ids already met to
 * whether they were still in progress, and is updated in place. Messages present
 * at the first look (`primed` false) are taken as they are, without a word.
 * `read` is the list of the call before with the same `seen`: an entry still in its
 * place there was met as it is, and is passed over.
 */
export function answerAnnouncement<T extends Pick<ShownMessage, 'id' | 'agentSide' | 'inProgress'>>(
  seen: Map<string, boolean>,
  shown: readonly T[],
  primed: boolean,
  read: readonly T[] = [],
): string | null {
  let said: string | null = null;
  for (let i = 0; i < shown.length; i += 1) {
    const s = shown[i];
    if (s === read[i] || !s.agentSide) continue;
    const before = seen.get(s.id);
    seen.set(s.id, s.inProgress);
    if (!primed) continue;
    if (before === undefined && s.inProgress) said = ANSWER_STARTED;
    else if (before === true && !s.inProgress) said = ANSWER_FINISHED;
  }
  return said;
}
