import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ApiError,
  apiClient,
  apiPath,
  apiRequest,
  serverMessage,
  uploadToApi,
  UnsafePathError,
  withQuery,
} from './http';

interface Call {
  url: string;
  init: RequestInit;
}

let calls: Call[];
let answer: () => Response;

beforeEach(() => {
  calls = [];
  answer = () => new Response('{}', { status: 200 });
  vi.stubGlobal('fetch', (url: string, init: RequestInit) => {
    calls.push({ url, init });
    return Promise.resolve(answer());
  });
  localStorage.setItem('apiUrl', 'https://svc.example/api/');
});

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

function headers(call: Call): Record<string, string> {
  return (call.init.headers ?? {}) as Record<string, string>;
}

async function failure(promise: Promise<unknown>): Promise<ApiError> {
  try {
    await promise;
  } catch (e) {
    return e as ApiError;
  }
  throw new Error('expected a failure');
}

describe('service client', () => {
  it('addresses the service origin even when apiUrl ends in "/api/"', async () => {
    await apiClient.get('/api/approvals/pending');
    expect(calls[0].url).toBe('https://svc.example/api/approvals/pending');
  });

  it('sends JSON with the bearer of the moment, and no body when none is given', async () => {
    localStorage.setItem('authToken', 'first');
    await apiClient.post('/api/x', { a: 1 });
    localStorage.setItem('authToken', 'rotated');
    await apiClient.post('/api/x');
    expect(headers(calls[0])).toEqual({ 'Content-Type': 'application/json', Authorization: 'Bearer first' });
    expect(calls[0].init.body).toBe('{"a":1}');
    expect(headers(calls[1]).Authorization).toBe('Bearer rotated');
    expect(calls[1].init.body).toBeUndefined();
  });

  it('sends no bearer header when no token is stored', async () => {
    await apiClient.delete('/api/x');
    expect(headers(calls[0]).Authorization).toBeUndefined();
    expect(calls[0].init.method).toBe('DELETE');
  });

  it.each([
    ['a text message', 400, '{"message":"잘못된 요청이에요"}', '잘못된 요청이에요'],
    [
      'a list message',
      422,
      '{"message":["email must be set","password too short"]}',
      'email must be set, password too short',
    ],
    ['a body that is not JSON', 502, '<html>Bad gateway</html>', 'Request failed'],
    ['an empty body', 500, '', 'Request failed'],
    ['JSON without message', 404, '{"error":"x"}', 'HTTP error! status: 404'],
    ['an empty message', 409, '{"message":""}', 'HTTP error! status: 409'],
    ['a JSON null', 500, 'null', 'HTTP error! status: 500'],
    ['a JSON list', 400, '["x"]', 'HTTP error! status: 400'],
  ])('derives the error message from %s', async (_case, status, body, message) => {
    answer = () => new Response(body, { status });
    const error = await failure(apiClient.get('/api/x'));
    expect(error).toBeInstanceOf(ApiError);
    expect(error.name).toBe('ApiError');
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
  });

  it.each([
    ['204', () => new Response(null, { status: 204 })],
    ['200 with an empty body', () => new Response('', { status: 200 })],
  ])('a %s answer yields null', async (_case, make) => {
    answer = make;
    await expect(apiClient.get('/api/x')).resolves.toBeNull();
  });

  it('a successful answer that is not JSON is an error', async () => {
    answer = () => new Response('not json', { status: 200 });
    await expect(apiClient.get('/api/x')).rejects.toThrow(SyntaxError);
  });

  it('passes network failures on unchanged', async () => {
    vi.stubGlobal('fetch', () => Promise.reject(new TypeError('Failed to fetch')));
    await expect(apiClient.get('/api/x')).rejects.toThrow('Failed to fetch');
  });
});

describe('uploads', () => {
  it('posts one part named after the kind, without an explicit content type', async () => {
    localStorage.setItem('authToken', 't');
    answer = () => new Response('{"id":"f1","url":"/f1","originalName":"a.png","mimetype":"image/png","size":3}');
    const record = await apiClient.uploadImage(new File(['abc'], 'a.png', { type: 'image/png' }));
    expect(record.id).toBe('f1');
    expect(calls[0].url).toBe('https://svc.example/api/upload/image');
    expect(headers(calls[0])).toEqual({ Authorization: 'Bearer t' });
    const form = calls[0].init.body as FormData;
    expect([...form.keys()]).toEqual(['image']);
    expect((form.get('image') as File).name).toBe('a.png');
  });

  it('a failed upload without a JSON body says "Upload failed! status: {status}"', async () => {
    answer = () => new Response('oops', { status: 413 });
    const error = await failure(apiClient.uploadFile(new File(['x'], 'x.bin')));
    expect(error.message).toBe('Upload failed! status: 413');
    expect(error.status).toBe(413);
  });

  it('API-relative uploads go to the API root with their query', async () => {
    await uploadToApi('file', new File(['x'], 'x.txt'), { conversationId: 'r 1' });
    expect(calls[0].url).toBe('https://svc.example/api/upload/file?conversationId=r+1');
    expect([...(calls[0].init.body as FormData).keys()]).toEqual(['file']);
  });
});

describe('ids that are dot segments', () => {
  it.each([
    ['a room id ".."', () => apiRequest('GET', apiPath`/conversations/${'..'}/messages`)],
    ['a task id "."', () => apiRequest('GET', apiPath`/tasks/${'.'}`)],
    ['a source id ".."', () => apiClient.delete(apiPath`/api/knowledge/sources/${'..'}`)],
    ['an encoded "%2E%2e"', () => apiClient.get(`/api/knowledge/sources/%2E%2e`)],
  ])('%s is refused before any request', async (_case, request) => {
    const error = await failure(request());
    expect(error).toBeInstanceOf(UnsafePathError);
    expect(calls).toEqual([]);
  });

  it.each([
    ['dots inside an id', apiPath`/tasks/${'v1.2..3'}`, '/tasks/v1.2..3'],
    ['a slash and dots', apiPath`/tasks/${'../x'}`, '/tasks/..%2Fx'],
    ['dots in the query', withQuery('/tasks', { c: '..' }), '/tasks?c=..'],
  ])('%s still goes out', async (_case, path, sent) => {
    await apiRequest('GET', path);
    expect(calls[0].url).toBe(`https://svc.example/api${sent}`);
  });
});

describe('API-relative requests', () => {
  it('append to the API root, encode query and placeholders', async () => {
    await apiRequest('GET', apiPath`/vanes/${'a/b c'}/mcp/${'my server'}`, { query: { take: 200, teamId: undefined } });
    expect(calls[0].url).toBe('https://svc.example/api/vanes/a%2Fb%20c/mcp/my%20server?take=200');
  });

  it('keep no body when the error answer is not JSON, so callers use their own text', async () => {
    answer = () => new Response('<html>502</html>', { status: 502 });
    const error = await failure(apiRequest('POST', '/auth/login'));
    expect(error.message).toBe('Request failed');
    expect(error.body).toBeNull();
    expect(serverMessage(error, '로그인에 실패했습니다.')).toBe('로그인에 실패했습니다.');
  });

  it('carry the status and the decoded error body', async () => {
    answer = () => new Response('{"message":["첫째","둘째"]}', { status: 403 });
    const error = await failure(apiRequest('GET', '/x'));
    expect(error.status).toBe(403);
    expect(error.body).toEqual({ message: ['첫째', '둘째'] });
  });
});

describe('serverMessage', () => {
  it.each([
    [new ApiError('m', 400, { message: '서버 메시지' }), '서버 메시지'],
    [new ApiError('m', 400, { message: ['첫째', '둘째'] }), '첫째, 둘째'],
    [new ApiError('m', 400, { message: [] }), '대체'],
    [new ApiError('m', 400, { message: '' }), '대체'],
    [new ApiError('m', 500, null), '대체'],
    [new TypeError('Failed to fetch'), '대체'],
  ])('%#', (error, expected) => {
    expect(serverMessage(error, '대체')).toBe(expected);
  });
});

describe('a token renewed while a request is out', () => {
  it.each([
    { name: 'retries once with the renewed token', renewTo: 'new', expectAuth: ['Bearer old', 'Bearer new'], ok: true },
    { name: 'fails when the token is unchanged', renewTo: 'old', expectAuth: ['Bearer old'], ok: false },
    { name: 'fails when the token was removed', renewTo: '', expectAuth: ['Bearer old'], ok: false },
  ])('$name', async ({ renewTo, expectAuth, ok }) => {
    localStorage.setItem('authToken', 'old');
    answer = () => {
      if (calls.length === 1) {
        if (renewTo) localStorage.setItem('authToken', renewTo);
        else localStorage.removeItem('authToken');
        return new Response('{"message":"만료된 토큰"}', { status: 401 });
      }
      return new Response('{"ok":true}', { status: 200 });
    };
    const result = apiRequest('POST', '/conversations', { body: { name: 'x' } });
    if (ok) await expect(result).resolves.toEqual({ ok: true });
    else expect((await failure(result)).status).toBe(401);
    expect(calls.map((c) => headers(c).Authorization)).toEqual(expectAuth);
  });
});
