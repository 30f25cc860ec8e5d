import { storage } from '../storage';
import { signedInUserId } from './deps';
import { eraseEncodedSecrets, secretKeyText } from './secureStore';
import { vaneConfigName } from './vaneConfigStore';

// Erasing secrets when what they belong to is gone: a room (left, deleted, a
// closed tab) or the whole account. An erase that fails is written down (the
// names only) and tried again at the next start, so no key outlives its room.

/** Shown after the account is gone but its keys on this PC could not be erased yet. */
export const ACCOUNT_SECRETS_NOT_ERASED =
  '계정은 삭제됐지만 이 PC에 보관된 AI 키를 지우지 못했어요. 다음에 앱을 시작할 때 다시 지울게요.';

// A pending entry is "{user}" (every entry of the user) or "{user}/{name}", both
// encoded, so neither holds a "/" of its own.
function pendingEntry(user: string, name: string | null): string {
  return name === null ? user : `${user}/${name}`;
}

function parsePending(entry: string): [string, string | null] {
  const cut = entry.indexOf('/');
  return cut < 0 ? [entry, null] : [entry.slice(0, cut), entry.slice(cut + 1)];
}

function remember(entries: readonly string[]): void {
  const pending = new Set(storage.secretErasePending.get() ?? []);
  for (const entry of entries) pending.add(entry);
  storage.secretErasePending.set([...pending]);
}

function forget(entries: readonly string[]): void {
  const done = new Set(entries);
  const left = (storage.secretErasePending.get() ?? []).filter((entry) => !done.has(entry));
  if (left.length > 0) storage.secretErasePending.set(left);
  else storage.secretErasePending.remove();
}

/** Tries every entry; the ones that failed stay written down. True when all went. */
async function erase(entries: readonly string[]): Promise<boolean> {
  const results = await Promise.allSettled(entries.map((entry) => eraseEncodedSecrets(...parsePending(entry))));
  const failed = entries.filter((_, i) => results[i].status === 'rejected');
  const done = entries.filter((_, i) => results[i].status === 'fulfilled');
  if (failed.length > 0) remember(failed);
  forget(done);
  return failed.length === 0;
}

/** The rooms are gone for this user: their model settings (with AI keys) go too. */
export async function forgetRoomSettings(roomIds: readonly string[]): Promise<void> {
  const userId = signedInUserId();
  if (!userId || roomIds.length === 0) return;
  const user = secretKeyText(userId);
  if (!(await erase(roomIds.map((id) => pendingEntry(user, secretKeyText(vaneConfigName(id))))))) {
    console.warn('[secureStore] 방의 AI 설정을 지우지 못해 다음 시작 때 다시 지워요.');
  }
}

/** The account is gone: every secret of the user on this PC goes. False when it waits for the next start. */
export function eraseAccountSecrets(userId: string): Promise<boolean> {
  return erase([pendingEntry(secretKeyText(userId), null)]);
}

/** At start: what an earlier run could not erase. */
export async function retryPendingErasures(): Promise<void> {
  const pending = storage.secretErasePending.get() ?? [];
  if (pending.length === 0) return;
  if (!(await erase(pending))) console.warn('[secureStore] 지우지 못한 키가 남아 다음 시작 때 다시 지워요.');
}
