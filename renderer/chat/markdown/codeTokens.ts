import { tokenize, type Token } from './tokenize';

// Code blocks that did not change are not coloured again: the tokens of the
// most recent texts are kept, keyed by language and text.
const CACHE_LIMIT = 64;
const cache = new Map<string, Token[]>();

export function cachedTokens(text: string, language: string): Token[] {
  const key = `${language}\u0000${text}`;
  const hit = cache.get(key);
  if (hit) {
    cache.delete(key);
    cache.set(key, hit);
    return hit;
  }
  const tokens = tokenize(text, language);
  cache.set(key, tokens);
  if (cache.size > CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
  return tokens;
}

/** Where a preview of at most `limit` characters ends: after a line break when there is one near the end. */
export function previewEnd(text: string, limit: number): number {
  if (text.length <= limit) return text.length;
  const lineEnd = text.lastIndexOf('\n', limit - 1);
  return lineEnd >= limit / 2 ? lineEnd + 1 : limit;
}

export function countLines(text: string, from: number): number {
  if (from >= text.length) return 0;
  let lines = 1;
  for (let at = text.indexOf('\n', from); at >= 0 && at < text.length - 1; at = text.indexOf('\n', at + 1)) lines++;
  return lines;
}
