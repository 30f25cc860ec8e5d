import { ApiError, apiRequest } from './core';
import { isRecord } from './record';

export const FETCH_FAILED = '데이터를 불러오지 못했어요.';
export const RUN_FAILED = '실행에 실패했어요.';

export type ViewDataAnswer = { data: unknown } | { unavailable: true; offline: boolean };

export interface ViewActionAnswer {
  ok: boolean;
  message?: string;
}

/** The service's own words for a failure, else our fixed text (never the transport's English). */
export function viewErrorMessage(error: unknown, fallback: string): string {
  const body = error instanceof ApiError ? error.body : undefined;
  const message = isRecord(body) ? body.message : undefined;
  if (typeof message === 'string' && message.trim() !== '') return message;
  if (Array.isArray(message) && message.length > 0) return message.map(String).join(', ');
  return fallback;
}

async function post(path: string, body: unknown, fallback: string): Promise<unknown> {
  try {
    return await apiRequest('POST', path, { body });
  } catch (error) {
    throw new Error(viewErrorMessage(error, fallback), { cause: error });
  }
}

export const viewDataApi = {
  async fetchViewData(taskId: string, skill: string, params: unknown): Promise<ViewDataAnswer> {
    const answer = await post('/workspace/data', { taskId, skill, params: params ?? {} }, FETCH_FAILED);
    if (isRecord(answer) && answer.unavailable === true) return { unavailable: true, offline: answer.offline === true };
    return { data: isRecord(answer) ? answer.data : undefined };
  },
  async runViewAction(taskId: string, skill: string, params: unknown): Promise<ViewActionAnswer> {
    const answer = await post('/workspace/action', { taskId, skill, params: params ?? {} }, RUN_FAILED);
    if (!isRecord(answer)) return { ok: true };
    return {
      ok: answer.ok !== false,
      message: typeof answer.message === 'string' && answer.message !== '' ? answer.message : undefined,
    };
  },
};
