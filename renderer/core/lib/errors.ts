import { isRecord } from './records';

// One rule for the text a user sees when something fails: the service's own
// message when its error answer has one, else the screen's Korean text. The
// client's internal texts ("HTTP error! status: 500", "Failed to fetch") never
// reach the screen.

/** A failure whose message is already a Korean text meant for the user. */
export class UserFacingError extends Error {
  override name = 'UserFacingError';
}

function serviceMessage(error: unknown): string | null {
  const body = isRecord(error) || error instanceof Error ? (error as { body?: unknown }).body : undefined;
  const message = isRecord(body) ? body.message : undefined;
  if (typeof message === 'string' && message !== '') return message;
  if (Array.isArray(message)) {
    // A validation answer lists every fault; the user sees them all.
    const parts = message.filter((item) => typeof item === 'string' || typeof item === 'number').map(String);
    const joined = parts.filter((part) => part !== '').join(', ');
    if (joined !== '') return joined;
  }
  return null;
}

/** The text to show for a failure: the service's non-empty message, else the fallback. */
export function userFacingError(error: unknown, fallback: string): string {
  if (error instanceof UserFacingError && error.message !== '') return error.message;
  return serviceMessage(error) ?? fallback;
}

/** A failure as text for logs and wire answers (never shown as a screen's message). */
export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message;
  return typeof error === 'string' ? error : String(error);
}

/** True for an abort (a superseded or cancelled request), which is never an error to show. */
export function isAbort(error: unknown): boolean {
  return (error instanceof DOMException || error instanceof Error) && error.name === 'AbortError';
}
