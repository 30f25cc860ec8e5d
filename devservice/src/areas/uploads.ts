import { randomUUID } from 'node:crypto';
import type { IncomingMessage } from 'node:http';
import { nowText } from '../context.ts';
import { HttpError, MESSAGES, readBody, sendJson } from '../http/httpUtil.ts';
import { requireUser, route } from '../http/routes.ts';
import type { UploadRecord } from '../records.ts';
import { defineArea, type AreaDeps } from './area.ts';

const TEXT = { noFile: '올릴 파일을 보내 주세요.' } as const;
const MAX_UPLOAD_BYTES = 50 * 1024 * 1024;
const MAX_UPLOADS = 200;
const KINDS = ['image', 'file'] as const;

/** Files uploaded by clients (screenshots, recordings, attachments), newest last. */
export class UploadsSlice {
  readonly uploads: UploadRecord[] = [];

  add(upload: UploadRecord): void {
    this.uploads.push(upload);
    if (this.uploads.length > MAX_UPLOADS) this.uploads.shift();
  }

  upload(id: string): UploadRecord | undefined {
    return this.uploads.find((u) => u.id === id);
  }
}

/** The one file of a multipart upload, in the form field named after the kind. */
async function readUpload(req: IncomingMessage, kind: string): Promise<File> {
  const type = req.headers['content-type'] ?? '';
  if (!type.startsWith('multipart/form-data')) throw new HttpError(400, TEXT.noFile);
  const body = await readBody(req, MAX_UPLOAD_BYTES);
  let form: FormData;
  try {
    form = await new Response(new Uint8Array(body), { headers: { 'content-type': type } }).formData();
  } catch {
    throw new HttpError(400, MESSAGES.badJson);
  }
  const file = form.get(kind);
  if (!(file instanceof File)) throw new HttpError(400, TEXT.noFile);
  return file;
}

export const uploadsArea = defineArea({
  name: 'uploads',
  seed: () => new UploadsSlice(),
  routes: ({ ctx }: AreaDeps<{ uploads: UploadsSlice }>) => [
    route('POST /api/upload/:kind', async (input) => {
      const user = requireUser(input);
      const kind = input.params.kind;
      // Only the two upload kinds exist; any other name is an unknown address.
      if (!(KINDS as readonly string[]).includes(kind)) throw new HttpError(404, MESSAGES.notFound);
      const file = await readUpload(input.req, kind);
      const id = `file-${randomUUID()}`;
      const record = {
        id,
        url: `${input.url.origin}/api/files/${id}`,
        originalName: file.name,
        mimetype: file.type || 'application/octet-stream',
        size: file.size,
      };
      ctx.state.uploads.add({
        ...record,
        kind,
        userId: user.id,
        receivedAt: nowText(),
        bytes: Buffer.from(await file.arrayBuffer()),
      });
      sendJson(input.res, 201, record);
    }),
    route('GET /api/upload/:id/presigned', (input) => {
      const user = requireUser(input);
      const upload = ctx.state.uploads.upload(input.params.id);
      if (!upload || upload.userId !== user.id) throw new HttpError(404, MESSAGES.notFound);
      sendJson(input.res, 200, { url: upload.url });
    }),
    route(
      'GET /api/files/:id',
      ({ res, params }) => {
        const upload = ctx.state.uploads.upload(params.id);
        if (!upload) throw new HttpError(404, MESSAGES.notFound);
        res.writeHead(200, { 'Content-Type': upload.mimetype, 'Content-Length': upload.size });
        res.end(upload.bytes);
      },
      // Addresses of uploads go into <img> and <audio>, which send no token; the ids are unguessable.
      'none',
    ),
  ],
});
