import { readFile, stat } from 'node:fs/promises';
import type { ServerResponse } from 'node:http';
import path from 'node:path';
import { HttpError, MESSAGES, sendEmpty, sendJson } from './http/httpUtil.ts';

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.map': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.sig': 'text/plain; charset=utf-8',
};

/**
 * Maps a URL path below a folder to a file path, or null when the path would
 * leave the folder (encoded "..", absolute segments, NUL bytes).
 */
export function resolveInside(root: string, urlPath: string): string | null {
  let decoded: string;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const base = path.resolve(root);
  const target = path.resolve(base, `.${path.posix.normalize(`/${decoded}`)}`);
  return target === base || target.startsWith(base + path.sep) ? target : null;
}

async function isFile(filePath: string): Promise<boolean> {
  try {
    return (await stat(filePath)).isFile();
  } catch {
    return false;
  }
}

async function sendFile(res: ServerResponse, filePath: string, cache: string): Promise<void> {
  const body = await readFile(filePath);
  res.writeHead(200, {
    'Content-Type': CONTENT_TYPES[path.extname(filePath).toLowerCase()] ?? 'application/octet-stream',
    'Content-Length': body.length,
    'Cache-Control': cache,
  });
  res.end(body);
}

/** The built interface; unknown paths get index.html so in-app addresses load the page. */
export async function serveInterface(root: string, urlPath: string, res: ServerResponse): Promise<void> {
  const target = resolveInside(root, urlPath);
  if (target && (await isFile(target))) {
    await sendFile(res, target, 'no-cache');
    return;
  }
  const index = path.join(root, 'index.html');
  if (!(await isFile(index))) throw new HttpError(404, MESSAGES.notFound);
  await sendFile(res, index, 'no-cache');
}

/** Replaces the "{{base}}" placeholder in every text of the manifest with the service's address. */
export function fillBase(value: unknown, base: string): unknown {
  if (typeof value === 'string') return value.split('{{base}}').join(base);
  if (Array.isArray(value)) return value.map((item) => fillBase(item, base));
  if (typeof value === 'object' && value !== null) {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, fillBase(item, base)]));
  }
  return value;
}

/**
 * "/updates/manifest.json" answers the folder's manifest.json, read afresh on
 * every request (204 while there is none: no update); other "/updates/NAME"
 * paths answer the release files of the folder.
 */
export async function serveUpdates(root: string, rest: string, base: string, res: ServerResponse): Promise<void> {
  if (rest === '/manifest.json') {
    let text: string;
    try {
      text = await readFile(path.join(root, 'manifest.json'), 'utf8');
    } catch {
      sendEmpty(res, 204);
      return;
    }
    let manifest: unknown;
    try {
      manifest = JSON.parse(text);
    } catch {
      throw new HttpError(500, '업데이트 정보를 읽지 못했어요.');
    }
    res.setHeader('Cache-Control', 'no-store');
    sendJson(res, 200, fillBase(manifest, base));
    return;
  }
  const target = resolveInside(root, rest);
  if (!target || !(await isFile(target))) throw new HttpError(404, MESSAGES.notFound);
  await sendFile(res, target, 'no-store');
}
