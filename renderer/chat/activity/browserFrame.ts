import { isRecord } from '../../core/lib';
export interface BrowserFrame {
  messageId: string;
  live: boolean;
  data: string;
  title: string;
  url: string;
}

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/** A frame from the wire; null without a message id or picture. */
export function readBrowserFrame(value: unknown): BrowserFrame | null {
  if (!isRecord(value)) return null;
  const messageId = text(value.messageId);
  const data = text(value.data);
  if (messageId === '' || data === '') return null;
  return { messageId, live: value.live === true, data, title: text(value.title), url: text(value.url) };
}

/** The picture as an image address; only base64 JPEG data, never an outside address. */
export function frameSource(frame: BrowserFrame): string {
  const data = frame.data.replace(/^data:image\/jpeg;base64,/, '');
  return /^[A-Za-z0-9+/=\s]*$/.test(data) ? `data:image/jpeg;base64,${data}` : '';
}

export const MAX_STORED_FRAMES = 30;

/** Stores a finished frame for its message; the oldest stored entry goes beyond 30. */
export function storeFrame(frames: ReadonlyMap<string, BrowserFrame>, frame: BrowserFrame): Map<string, BrowserFrame> {
  const next = new Map(frames);
  next.delete(frame.messageId);
  next.set(frame.messageId, frame);
  while (next.size > MAX_STORED_FRAMES) next.delete(next.keys().next().value as string);
  return next;
}
