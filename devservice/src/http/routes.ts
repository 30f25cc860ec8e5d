import type { IncomingMessage, ServerResponse } from 'node:http';
import type { AccountRecord } from '../records.ts';
import { bearerToken, HttpError, MESSAGES } from './httpUtil.ts';
import { pathTemplate, type PathTemplate } from './paths.ts';

export interface RouteInput {
  req: IncomingMessage;
  res: ServerResponse;
  url: URL;
  /** The named segments of the path template. */
  params: Record<string, string>;
  /** The signed-in account; null only on routes that allow no sign-in. */
  user: AccountRecord | null;
}

export type SignIn = 'required' | 'optional' | 'none';

export interface Route {
  method: string;
  path: PathTemplate;
  signIn: SignIn;
  handle(input: RouteInput): Promise<void> | void;
}

/** One route: "GET /api/things/:id" with its sign-in rule and handler. */
export function route(
  spec: `${'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE'} /${string}`,
  handle: Route['handle'],
  signIn: SignIn = 'required',
): Route {
  const [method, template] = spec.split(' ');
  return { method, path: pathTemplate(template), signIn, handle };
}

export function requireUser(input: RouteInput): AccountRecord {
  if (!input.user) throw new HttpError(401, MESSAGES.unauthorized);
  return input.user;
}

/** The account a bearer token signs in, looked up at each request (a reset replaces the sessions). */
export type SignedIn = (token: string | null) => AccountRecord | null;

/** Runs the matching route; answers false when no route has the path. */
export async function handleApi(
  signedIn: SignedIn,
  routes: readonly Route[],
  req: IncomingMessage,
  res: ServerResponse,
  url: URL,
): Promise<boolean> {
  let pathMatched = false;
  for (const candidate of routes) {
    const params = candidate.path.match(url.pathname);
    if (!params) continue;
    pathMatched = true;
    if (candidate.method !== req.method) continue;
    const user = signedIn(bearerToken(req));
    if (candidate.signIn === 'required' && !user) throw new HttpError(401, MESSAGES.unauthorized);
    await candidate.handle({ req, res, url, params, user: candidate.signIn === 'none' ? null : user });
    return true;
  }
  if (pathMatched) throw new HttpError(405, '이 주소에서 지원하지 않는 요청 방식이에요.');
  return false;
}
