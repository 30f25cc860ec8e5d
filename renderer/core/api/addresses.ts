import { storage } from '../storage';

// The API root is configuration: "apiUrl" in local storage, else the address
// baked in at build time. Read at the moment of every call, never cached.
export function defaultApiUrl(): string {
  return __ORVANE_DEFAULT_API_URL__;
}

export function storedApiUrl(): string {
  const stored = storage.apiUrl.get();
  return stored && stored.trim() ? stored.trim() : defaultApiUrl();
}

function trimSlashes(url: string): string {
  return url.replace(/\/+$/, '');
}

function stripApiSuffix(url: string): string {
  return trimSlashes(url).replace(/\/api$/, '');
}

/** Base of API-relative paths such as "/conversations". */
export function apiRoot(): string {
  // A root written with a trailing slash would otherwise produce "//auth/login".
  return trimSlashes(storedApiUrl());
}

/** Base of service paths, which themselves begin with "/api/". */
export function serviceOrigin(): string {
  return stripApiSuffix(storedApiUrl());
}

/** Address of the real-time connection; falls back to the default origin. */
export function realtimeOrigin(): string {
  return stripApiSuffix(storedApiUrl()) || stripApiSuffix(defaultApiUrl());
}
