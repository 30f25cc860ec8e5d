import { onWindowClosing } from '../../core/bridge';
import { storage, type StoredDraft, type StoredDrafts } from '../../core/storage';
import { pastedBlock, type PastedBlock } from './composerRules';

/** A file chosen in the composer; images get a thumbnail through an object address, nothing is read. */
export interface PendingFile {
  id: string;
  file: File;
  name: string;
  size: number;
  type: string;
  previewUrl: string | null;
}

export interface Draft {
  text: string;
  files: PendingFile[];
  blocks: PastedBlock[];
  /** Files chosen before the app restarted: only their names came back, the user chooses them again. */
  missingFiles: string[];
}

/** Drafts reach storage this long after the last change (and at once when the page goes away). */
export const DRAFT_SAVE_DELAY_MS = 500;
/** Text and pasted blocks kept per room; more than this is not kept across a restart. */
export const MAX_DRAFT_CHARS = 20_000;
/** Rooms with a kept draft per user, and their characters together; the oldest go first. */
export const MAX_DRAFTS = 50;
export const MAX_TOTAL_DRAFT_CHARS = 200_000;
const MAX_FILE_NAMES = 20;

const EMPTY: Draft = { text: '', files: [], blocks: [], missingFiles: [] };

function isEmpty(draft: Draft): boolean {
  return draft.text === '' && draft.files.length === 0 && draft.blocks.length === 0 && draft.missingFiles.length === 0;
}

/** What survives a restart: the text and blocks within the bound, and the files' names only. */
export function toStoredDraft(draft: Draft, now: number): StoredDraft | null {
  if (isEmpty(draft)) return null;
  const text = draft.text.slice(0, MAX_DRAFT_CHARS);
  let left = MAX_DRAFT_CHARS - text.length;
  const blocks: string[] = [];
  for (const block of draft.blocks) {
    if (block.text.length > left) continue;
    blocks.push(block.text);
    left -= block.text.length;
  }
  const fileNames = [...draft.missingFiles, ...draft.files.map((f) => f.name)].slice(0, MAX_FILE_NAMES);
  return { text, blocks, fileNames, savedAt: now };
}

export function fromStoredDraft(stored: StoredDraft): Draft {
  return {
    text: stored.text,
    files: [],
    blocks: stored.blocks.map((text, i) => pastedBlock(text, i)),
    missingFiles: stored.fileNames,
  };
}

const sizeOf = (d: StoredDraft) => d.text.length + d.blocks.reduce((n, b) => n + b.length, 0);

/** One room's draft put into (or, with null, taken out of) a user's kept drafts, within the bounds, newest kept. */
export function withDraft(all: StoredDrafts, roomId: string, draft: StoredDraft | null): StoredDrafts {
  const next: StoredDrafts = { ...all };
  delete next[roomId];
  if (draft) next[roomId] = draft;
  const oldestFirst = Object.keys(next)
    .filter((room) => room !== roomId)
    .sort((a, b) => next[a].savedAt - next[b].savedAt);
  let count = Object.keys(next).length;
  let total = Object.values(next).reduce((n, d) => n + sizeOf(d), 0);
  for (const room of oldestFirst) {
    if (count <= MAX_DRAFTS && total <= MAX_TOTAL_DRAFT_CHARS) break;
    total -= sizeOf(next[room]);
    count -= 1;
    delete next[room];
  }
  return next;
}

// The live drafts, files included: switching rooms never carries text or files into another room.
const drafts = new Map<string, Draft>();
// Changes not yet in storage, by user and room.
const unsaved = new Map<string, { userId: string; roomId: string; draft: Draft }>();
let saveTimer: ReturnType<typeof setTimeout> | undefined;
let flushBound = false;

const key = (userId: string | null, roomId: string) => `${userId ?? ''}\u0000${roomId}`;

function writeStored(userId: string, roomId: string, draft: StoredDraft | null): void {
  const all = storage.drafts(userId).get() ?? {};
  if (!draft && !(roomId in all)) return;
  const next = withDraft(all, roomId, draft);
  if (Object.keys(next).length === 0) storage.drafts(userId).remove();
  else storage.drafts(userId).set(next);
}

/** Writes every change still waiting for its delay. */
export function flushDrafts(): void {
  clearTimeout(saveTimer);
  saveTimer = undefined;
  const now = Date.now();
  for (const { userId, roomId, draft } of unsaved.values()) writeStored(userId, roomId, toStoredDraft(draft, now));
  unsaved.clear();
}

function bindFlush(): void {
  if (flushBound || typeof window === 'undefined') return;
  flushBound = true;
  // The window closing, the app quitting or the page hidden: nothing typed waits for the timer.
  window.addEventListener('pagehide', flushDrafts);
  window.addEventListener('beforeunload', flushDrafts);
  window.addEventListener('blur', flushDrafts);
  // The desktop window closing fires none of the page's own events.
  onWindowClosing(flushDrafts);
  document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && flushDrafts());
}

export function readDraft(userId: string | null, roomId: string): Draft {
  const live = drafts.get(key(userId, roomId));
  if (live) return live;
  if (userId === null) return EMPTY;
  const stored = storage.drafts(userId).get()?.[roomId];
  return stored ? fromStoredDraft(stored) : EMPTY;
}

export function saveDraft(userId: string | null, roomId: string, draft: Draft): void {
  const k = key(userId, roomId);
  if (drafts.get(k) === draft) return;
  if (isEmpty(draft)) drafts.delete(k);
  else drafts.set(k, draft);
  // Without a signed-in user nothing is kept beyond this page.
  if (userId === null) return;
  bindFlush();
  unsaved.set(k, { userId, roomId, draft });
  clearTimeout(saveTimer);
  saveTimer = setTimeout(flushDrafts, DRAFT_SAVE_DELAY_MS);
}

/** A sent message: its draft goes now, so a crash a moment later cannot bring it back. */
export function clearDraft(userId: string | null, roomId: string): void {
  const k = key(userId, roomId);
  drafts.delete(k);
  unsaved.delete(k);
  if (userId !== null) writeStored(userId, roomId, null);
}

/** Sign-out or another user signing in: only the given user's drafts stay (none with null). */
export function forgetDraftsExcept(userId: string | null): void {
  for (const k of [...drafts.keys()]) if (userId === null || !k.startsWith(`${userId}\u0000`)) drafts.delete(k);
  for (const [k, entry] of [...unsaved]) if (entry.userId !== userId) unsaved.delete(k);
  storage.removeDraftsExcept(userId);
}

let fileCounter = 0;

export function pendingFile(file: File): PendingFile {
  fileCounter += 1;
  const isImage = file.type.startsWith('image/');
  return {
    id: `file-${fileCounter}`,
    file,
    name: file.name,
    size: file.size,
    type: file.type,
    previewUrl: isImage && typeof URL.createObjectURL === 'function' ? URL.createObjectURL(file) : null,
  };
}

export function releaseFile(file: PendingFile): void {
  if (file.previewUrl && typeof URL.revokeObjectURL === 'function') URL.revokeObjectURL(file.previewUrl);
}
