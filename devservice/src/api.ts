import { randomUUID } from 'node:crypto';
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { ApprovalDesk } from './approvals.ts';
import { nowText, type ServiceContext } from './context.ts';
import { bearerToken, HttpError, MESSAGES, readBody, readJsonRecord, sendEmpty, sendJson } from './httpUtil.ts';
import type { AccountRecord } from './records.ts';
import { publicUser } from './state.ts';

interface RouteInput {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  params: string[];
  /** The signed-in account; null only on routes that allow no sign-in. */
  user: AccountRecord | null;
}

interface Route {
  method: string;
  pattern: RegExp;
  signIn: 'required' | 'optional' | 'none';
  handle(input: RouteInput): Promise<void> | void;
}

const TEXT = {
  missingCredentials: '이메일과 비밀번호를 입력해 주세요.',
  wrongCredentials: '이메일 또는 비밀번호가 맞지 않아요.',
  noConversation: '대화방을 찾을 수 없어요.',
  approvedMissing: '승인 여부(approved)를 보내 주세요.',
  noFile: '올릴 파일을 보내 주세요.',
} as const;

const MAX_UPLOAD_BYTES = 50 * 1024 * 1024;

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

const SEGMENT = '([^/]+)';

function requireUser(input: RouteInput): AccountRecord {
  if (!input.user) throw new HttpError(401, MESSAGES.unauthorized);
  return input.user;
}

/** The service's JSON API under "/api/", as far as the desktop interface needs it for demos and tests. */
export function buildApiRoutes(ctx: ServiceContext, approvals: ApprovalDesk): Route[] {
  const memberConversation = (user: AccountRecord, id: string) => {
    const conversation = ctx.state.conversation(id);
    if (!conversation || !conversation.memberIds.includes(user.id)) throw new HttpError(404, TEXT.noConversation);
    return conversation;
  };

  return [
    {
      method: 'POST',
      pattern: /^\/api\/auth\/login$/,
      signIn: 'none',
      async handle({ req, res }) {
        const body = await readJsonRecord(req);
        const email = typeof body.email === 'string' ? body.email : '';
        const password = typeof body.password === 'string' ? body.password : '';
        if (email.trim() === '' || password === '') throw new HttpError(400, TEXT.missingCredentials);
        const account = ctx.state.signIn(email, password);
        if (!account) throw new HttpError(401, TEXT.wrongCredentials);
        sendJson(res, 200, { accessToken: ctx.state.issueToken(account.id), user: publicUser(account) });
      },
    },
    {
      method: 'GET',
      pattern: /^\/api\/auth\/me$/,
      signIn: 'required',
      handle: (input) => sendJson(input.res, 200, publicUser(requireUser(input))),
    },
    {
      method: 'POST',
      pattern: /^\/api\/auth\/refresh$/,
      signIn: 'required',
      async handle({ req, res }) {
        await readJsonRecord(req);
        const rotated = ctx.state.rotateToken(bearerToken(req) ?? '');
        if (!rotated) throw new HttpError(401, MESSAGES.unauthorized);
        sendJson(res, 200, { accessToken: rotated });
      },
    },
    {
      method: 'GET',
      pattern: /^\/api\/conversations$/,
      signIn: 'required',
      handle: (input) => sendJson(input.res, 200, ctx.state.conversationsFor(requireUser(input).id)),
    },
    {
      method: 'GET',
      pattern: new RegExp(`^/api/conversations/${SEGMENT}/messages$`),
      signIn: 'required',
      handle(input) {
        const conversation = memberConversation(requireUser(input), input.params[0]);
        const asked = Number.parseInt(input.url.searchParams.get('limit') ?? '50', 10);
        const limit = Number.isFinite(asked) ? Math.min(Math.max(asked, 1), 200) : 50;
        sendJson(input.res, 200, ctx.state.messagesOf(conversation.id).slice(-limit));
      },
    },
    {
      method: 'GET',
      pattern: new RegExp(`^/api/conversations/${SEGMENT}/activities$`),
      signIn: 'required',
      handle(input) {
        const conversation = memberConversation(requireUser(input), input.params[0]);
        const ids = (input.url.searchParams.get('messageIds') ?? '').split(',').filter((id) => id !== '');
        const events = ids.flatMap((id) => ctx.state.activities.get(id) ?? []);
        sendJson(
          input.res,
          200,
          events.filter((e) => e.conversationId === conversation.id),
        );
      },
    },
    {
      method: 'POST',
      pattern: /^\/api\/upload\/(image|file)$/,
      signIn: 'required',
      async handle(input) {
        const user = requireUser(input);
        const kind = input.params[0];
        const file = await readUpload(input.req, kind);
        const id = `file-${randomUUID()}`;
        const record = {
          id,
          url: `${input.url.origin}/api/files/${id}`,
          originalName: file.name,
          mimetype: file.type || 'application/octet-stream',
          size: file.size,
        };
        ctx.state.addUpload({
          ...record,
          kind,
          userId: user.id,
          receivedAt: nowText(),
          bytes: Buffer.from(await file.arrayBuffer()),
        });
        sendJson(input.res, 201, record);
      },
    },
    {
      method: 'GET',
      pattern: new RegExp(`^/api/files/${SEGMENT}$`),
      // Addresses of uploads go into <img> and <audio>, which send no token; the ids are unguessable.
      signIn: 'none',
      handle({ res, params }) {
        const upload = ctx.state.upload(params[0]);
        if (!upload) throw new HttpError(404, MESSAGES.notFound);
        res.writeHead(200, { 'Content-Type': upload.mimetype, 'Content-Length': upload.size });
        res.end(upload.bytes);
      },
    },
    {
      method: 'GET',
      pattern: /^\/api\/vanes$/,
      signIn: 'required',
      handle: (input) => sendJson(input.res, 200, ctx.state.vanesFor(requireUser(input).id)),
    },
    {
      method: 'POST',
      pattern: /^\/api\/client-errors$/,
      // Reports made while signed out carry no token and are still taken.
      signIn: 'optional',
      async handle({ req, res, user }) {
        const report = await readJsonRecord(req);
        ctx.state.addClientError({
          receivedAt: nowText(),
          userId: user?.id ?? null,
          hadAuthorization: req.headers.authorization !== undefined,
          report,
        });
        sendEmpty(res, 204);
      },
    },
    {
      method: 'GET',
      pattern: /^\/api\/approvals\/pending$/,
      signIn: 'required',
      handle(input) {
        const conversationId = input.url.searchParams.get('conversationId') ?? undefined;
        const pending = ctx.state.pendingApprovals(requireUser(input).id, conversationId || undefined);
        sendJson(
          input.res,
          200,
          pending.map(({ userId: _owner, ...wire }) => wire),
        );
      },
    },
    {
      method: 'POST',
      pattern: new RegExp(`^/api/approvals/${SEGMENT}/respond$`),
      signIn: 'required',
      async handle(input) {
        const user = requireUser(input);
        const body = await readJsonRecord(input.req);
        if (typeof body.approved !== 'boolean') throw new HttpError(400, TEXT.approvedMissing);
        const { httpStatus, ...answer } = approvals.decide(input.params[0], user.id, body.approved);
        sendJson(input.res, httpStatus, httpStatus === 200 ? answer : { statusCode: httpStatus, ...answer });
      },
    },
  ];
}

/** Runs the matching route; answers false when no route has the path. */
export async function handleApi(
  ctx: ServiceContext,
  routes: Route[],
  req: IncomingMessage,
  res: ServerResponse,
  url: URL,
): Promise<boolean> {
  let pathMatched = false;
  for (const route of routes) {
    const match = route.pattern.exec(url.pathname);
    if (!match) continue;
    pathMatched = true;
    if (route.method !== req.method) continue;
    let params: string[];
    try {
      params = match.slice(1).map((p) => decodeURIComponent(p));
    } catch {
      throw new HttpError(400, MESSAGES.badJson);
    }
    const user = ctx.state.userForToken(bearerToken(req));
    if (route.signIn === 'required' && !user) throw new HttpError(401, MESSAGES.unauthorized);
    await route.handle({ req, res, url, params, user: route.signIn === 'none' ? null : user });
    return true;
  }
  if (pathMatched) throw new HttpError(405, '이 주소에서 지원하지 않는 요청 방식이에요.');
  return false;
}
