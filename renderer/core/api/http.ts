import { isRecord, userFacingError } from '../lib';
import { storage } from '../storage';
import { apiRoot, serviceOrigin } from './addresses';

/** A failed answer of the service: the derived message and the HTTP status. */
export class ApiError extends Error {
  override name = 'ApiError';
  readonly status: number;
  /** The decoded error body (null when it was not JSON). */
  readonly body: unknown;

  constructor(message: string, status: number, body: unknown = null) {
    super(message);
    this.status = status;
    this.body = body;
  }
}

/** Answer of every upload. */
export interface UploadedFile {
  id: string;
  url: string;
  originalName: string;
  mimetype: string;
  size: number;
}

export type UploadKind = 'image' | 'file';
export type QueryValue = string | number | boolean | null | undefined;
export type Query = Record<string, QueryValue>;

/** Message of a failed service-client answer, from its decoded body. */
export function errorMessageFrom(body: unknown, status: number): string {
  const message = isRecord(body) ? body.message : undefined;
  if (typeof message === 'string' && message !== '') return message;
  if (Array.isArray(message)) return message.join(', ');
  return `HTTP error! status: ${status}`;
}

/** The service's own message of a failed API-relative request, else the fallback. */
export function serverMessage(error: unknown, fallback: string): string {
  return userFacingError(error, fallback);
}

/** Encodes every placeholder inserted into a path: apiPath`/vanes/${id}`. */
export function apiPath(parts: TemplateStringsArray, ...values: (string | number)[]): string {
  return parts.reduce(
    (out, part, i) => out + part + (i < values.length ? encodeURIComponent(String(values[i])) : ''),
    '',
  );
}

export function withQuery(path: string, query?: Query): string {
  if (!query) return path;
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (value !== undefined && value !== null) params.append(key, String(value));
  }
  const text = params.toString();
  return text ? `${path}${path.includes('?') ? '&' : '?'}${text}` : path;
}

function bearer(token: string | null | undefined): Record<string, string> {
  return token ? { Authorization: `Bearer ${token}` } : {};
}

/** The decoded error body; `decoded` is false when it was not JSON (a JSON null is decoded). */
async function readErrorBody(response: Response): Promise<{ decoded: boolean; body: unknown }> {
  try {
    return { decoded: true, body: JSON.parse(await response.text()) as unknown };
  } catch {
    return { decoded: false, body: null };
  }
}

async function readSuccessBody<T>(response: Response): Promise<T> {
  const text = await response.text();
  // An empty answer (204, or 200 with nothing) is null; a non-JSON one is an error.
  return (text === '' ? null : JSON.parse(text)) as T;
}

export interface RequestOptions {
  body?: unknown;
  query?: Query;
  /** Send the stored token (default). The login request sends none. */
  auth?: boolean;
  /** Use this token instead of the stored one. */
  token?: string;
  /** Abort after this many milliseconds. */
  timeoutMs?: number;
  /** Abort when this signal fires (a newer request for the same screen key). */
  signal?: AbortSignal;
}

/** Options of the service-path client. */
export type ClientOptions = Pick<RequestOptions, 'signal' | 'timeoutMs'>;

// The token is read from storage at every request (the session writes it), so a
// rotated token applies from the very next call.
function readToken(): string | null {
  return storage.authToken.get() || null;
}

/** A request whose path would not name what its ids say; it is never sent. */
export class UnsafePathError extends Error {
  override name = 'UnsafePathError';
}

const DOT_SEGMENT = /^(\.|%2e){1,2}$/i;

/**
 * Refuses a path with a "." or ".." segment (also percent-encoded): an id
 * such as ".." from a link or an answer would otherwise be resolved away by
 * the URL parser, and the request would reach another endpoint.
 */
function checkedUrl(url: string): string {
  const end = url.search(/[?#]/);
  const path = (end < 0 ? url : url.slice(0, end)).replace(/^[a-z][a-z0-9+.-]*:\/\/[^/]*/i, '');
  if (path.split('/').some((segment) => DOT_SEGMENT.test(segment))) {
    throw new UnsafePathError(`dot segment in request path: ${path.slice(0, 200)}`);
  }
  return url;
}

async function send<T>(url: string, method: string, options: RequestOptions): Promise<T> {
  checkedUrl(url);
  const token = options.auth === false ? null : (options.token ?? readToken());
  const controller = options.timeoutMs ? new AbortController() : null;
  const timer = controller ? setTimeout(() => controller.abort(), options.timeoutMs) : undefined;
  // The caller's signal also ends a timed request (no AbortSignal.any in older web views).
  if (controller && options.signal) {
    if (options.signal.aborted) controller.abort();
    else options.signal.addEventListener('abort', () => controller.abort(), { once: true });
  }
  const signal = controller?.signal ?? options.signal;
  try {
    const response = await fetch(withQuery(url, options.query), {
      method,
      headers: { 'Content-Type': 'application/json', ...bearer(token) },
      body: options.body === undefined ? undefined : JSON.stringify(options.body),
      signal,
    });
    if (response.status === 401 && token !== null && options.token === undefined && options.auth !== false) {
      // The session renewed the token while this request was on its way: the
      // service refused the retired one before acting, so ask once more.
      const renewed = readToken();
      if (renewed !== null && renewed !== token) return await send<T>(url, method, { ...options, token: renewed });
    }
    if (!response.ok) {
      const { decoded, body } = await readErrorBody(response);
      // A body that is not JSON reads as { message: "Request failed" }; the error
      // keeps null as its body so callers fall back to their own text.
      const message = errorMessageFrom(decoded ? body : { message: 'Request failed' }, response.status);
      throw new ApiError(message, response.status, body);
    }
    return await readSuccessBody<T>(response);
  } finally {
    if (timer !== undefined) clearTimeout(timer);
  }
}

async function postForm<T>(url: string, kind: UploadKind, file: Blob, fileName?: string): Promise<T> {
  checkedUrl(url);
  const form = new FormData();
  const name = fileName ?? (file instanceof File ? file.name : kind);
  form.append(kind, file, name);
  // No content type of our own: the browser writes the multipart boundary.
  const response = await fetch(url, { method: 'POST', headers: bearer(readToken()), body: form });
  if (!response.ok) {
    const { body } = await readErrorBody(response);
    const message = isRecord(body) && typeof body.message === 'string' && body.message ? body.message : '';
    throw new ApiError(message || `Upload failed! status: ${response.status}`, response.status, body);
  }
  return readSuccessBody<T>(response);
}

/** The service client: service paths ("/api/...") on the service origin. */
export const apiClient = {
  get: <T = unknown>(path: string, options: ClientOptions = {}) => send<T>(serviceOrigin() + path, 'GET', options),
  post: <T = unknown>(path: string, body?: unknown, options: ClientOptions = {}) =>
    send<T>(serviceOrigin() + path, 'POST', { ...options, body }),
  patch: <T = unknown>(path: string, body?: unknown, options: ClientOptions = {}) =>
    send<T>(serviceOrigin() + path, 'PATCH', { ...options, body }),
  put: <T = unknown>(path: string, body?: unknown, options: ClientOptions = {}) =>
    send<T>(serviceOrigin() + path, 'PUT', { ...options, body }),
  delete: <T = unknown>(path: string, options: ClientOptions = {}) =>
    send<T>(serviceOrigin() + path, 'DELETE', options),
  uploadImage: (file: Blob, fileName?: string) =>
    postForm<UploadedFile>(`${serviceOrigin()}/api/upload/image`, 'image', file, fileName),
  uploadFile: (file: Blob, fileName?: string) =>
    postForm<UploadedFile>(`${serviceOrigin()}/api/upload/file`, 'file', file, fileName),
};

/** API-relative request: a path without "/api" (such as "/conversations") on the API root. */
export function apiRequest<T = unknown>(method: string, path: string, options: RequestOptions = {}): Promise<T> {
  return send<T>(apiRoot() + path, method, options);
}

/** API-relative upload ("/upload/{kind}"); the chat composer adds its room. */
export function uploadToApi(kind: UploadKind, file: Blob, query?: Query, fileName?: string): Promise<UploadedFile> {
  return postForm<UploadedFile>(withQuery(`${apiRoot()}/upload/${kind}`, query), kind, file, fileName);
}
