import { studioApi, type KnowledgeSource, type TeachRecord } from '../records';
import { uploadsAsImage } from './teachRules';

export interface NamedBlob {
  blob: Blob;
  name: string;
}

/** Uploads the files one after the other, in order, then posts the one teaching record. */
export async function submitTeaching(
  record: Omit<TeachRecord, 'fileIds'>,
  files: readonly NamedBlob[],
): Promise<KnowledgeSource> {
  const fileIds: string[] = [];
  for (const { blob, name } of files) {
    const uploaded = uploadsAsImage(blob)
      ? await studioApi.uploadImage(blob, name)
      : await studioApi.uploadFile(blob, name);
    fileIds.push(uploaded.id);
  }
  const { teamId, ...rest } = record;
  return studioApi.create({ ...rest, fileIds, ...(teamId ? { teamId } : {}) } as TeachRecord);
}

export const named = (file: File): NamedBlob => ({ blob: file, name: file.name });
