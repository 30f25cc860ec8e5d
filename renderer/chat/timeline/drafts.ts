import type { PastedBlock } from './composerRules';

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
}

// Drafts stay with their room: switching rooms never carries text or files into another room.
const drafts = new Map<string, Draft>();

const key = (userId: string | null, roomId: string) => `${userId ?? ''}\u0000${roomId}`;

export function readDraft(userId: string | null, roomId: string): Draft {
  return drafts.get(key(userId, roomId)) ?? { text: '', files: [], blocks: [] };
}

export function saveDraft(userId: string | null, roomId: string, draft: Draft): void {
  if (draft.text === '' && draft.files.length === 0 && draft.blocks.length === 0) drafts.delete(key(userId, roomId));
  else drafts.set(key(userId, roomId), draft);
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
