import { isRecord } from '../lib';
import { apiClient, apiPath } from './http';

/** A short-lived address of an uploaded file, or null when the service gives none. */
export async function presignedUrl(fileId: string, signal?: AbortSignal): Promise<string | null> {
  const answer = await apiClient.get<unknown>(apiPath`/api/upload/${fileId}/presigned`, { signal });
  const url = isRecord(answer) ? answer.url : undefined;
  return typeof url === 'string' && url !== '' ? url : null;
}
