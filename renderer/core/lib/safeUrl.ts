/** A path inside the app: "/..." but not a protocol-relative "//host". */
export function isInternalPath(value: unknown): value is string {
  return typeof value === 'string' && value.startsWith('/') && !value.startsWith('//') && !value.startsWith('/\\');
}

/** Internal paths and absolute web addresses; everything else (script, data, file, garbage) is unsafe. */
export function isSafeUrl(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  if (isInternalPath(value)) return true;
  try {
    const url = new URL(value);
    return url.protocol === 'http:' || url.protocol === 'https:';
  } catch {
    return false;
  }
}
