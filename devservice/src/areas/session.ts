import { createHash, randomBytes, randomUUID, timingSafeEqual } from 'node:crypto';
import { bearerToken, HttpError, MESSAGES, readJsonRecord, sendEmpty, sendJson } from '../http/httpUtil.ts';
import { requireText } from '../http/validators.ts';
import { requireUser, route } from '../http/routes.ts';
import type { AccountRecord, UserRecord } from '../records.ts';
import { SEED_IDS, type SeedWorld } from '../seed.ts';
import { defineArea, type AreaDeps } from './area.ts';

const TEXT = {
  missingCredentials: '이메일과 비밀번호를 입력해 주세요.',
  wrongCredentials: '이메일 또는 비밀번호가 맞지 않아요.',
  wrongPassword: '현재 비밀번호가 맞지 않아요.',
  shortPassword: '새 비밀번호는 8자 이상이어야 해요.',
} as const;

function digest(text: string): Buffer {
  return createHash('sha256').update(text, 'utf8').digest();
}

export function publicUser(account: AccountRecord): UserRecord {
  return { id: account.id, name: account.name, email: account.email, avatar: account.avatar };
}

/** Accounts and their tokens. */
export class SessionSlice {
  private readonly tokens = new Map<string, string>();

  constructor(readonly accounts: AccountRecord[]) {}

  /** Compares the password by digest so the check takes the same time for every guess. */
  signIn(email: string, password: string): AccountRecord | null {
    const account = this.accounts.find((a) => a.email.toLowerCase() === email.trim().toLowerCase());
    const matches = timingSafeEqual(digest(password), digest(account?.password ?? randomUUID()));
    return account && matches ? account : null;
  }

  issueToken(userId: string): string {
    const token = randomBytes(32).toString('base64url');
    this.tokens.set(token, userId);
    return token;
  }

  userForToken(token: string | null | undefined): AccountRecord | null {
    if (!token) return null;
    const userId = this.tokens.get(token);
    return userId ? (this.account(userId) ?? null) : null;
  }

  /** Replaces the token with a new one; the old one stops working at once. */
  rotateToken(token: string): string | null {
    const userId = this.tokens.get(token);
    if (!userId) return null;
    this.tokens.delete(token);
    return this.issueToken(userId);
  }

  account(userId: string): AccountRecord | undefined {
    return this.accounts.find((a) => a.id === userId);
  }

  passwordMatches(account: AccountRecord, password: string): boolean {
    return timingSafeEqual(digest(password), digest(account.password));
  }

  /** Removes the account and ends every sign-in of it. */
  deleteAccount(userId: string): void {
    const at = this.accounts.findIndex((a) => a.id === userId);
    if (at !== -1) this.accounts.splice(at, 1);
    for (const [token, owner] of this.tokens) if (owner === userId) this.tokens.delete(token);
  }
}

function seedAccounts({ credentials }: SeedWorld): AccountRecord[] {
  const account = (id: string, name: string, email: string): AccountRecord => ({
    id,
    name,
    email,
    avatar: null,
    password: credentials.password,
  });
  return [
    account(SEED_IDS.demo, '데모 사용자', credentials.email),
    account(SEED_IDS.minji, '김민지', 'minji@orvane.dev'),
    account(SEED_IDS.junho, '이준호', 'junho@orvane.dev'),
    // Blocked by the demo user (moderation); exists so the block list has a person behind it.
    account(SEED_IDS.blocked, '광고봇', 'spam@orvane.dev'),
  ];
}

export const sessionArea = defineArea({
  name: 'session',
  seed: (world) => new SessionSlice(seedAccounts(world)),
  routes: ({ ctx }: AreaDeps<{ session: SessionSlice }>) => [
    route(
      'POST /api/auth/login',
      async ({ req, res }) => {
        const body = await readJsonRecord(req);
        const email = typeof body.email === 'string' ? body.email : '';
        const password = typeof body.password === 'string' ? body.password : '';
        if (email.trim() === '' || password === '') throw new HttpError(400, TEXT.missingCredentials);
        const session = ctx.state.session;
        const account = session.signIn(email, password);
        if (!account) throw new HttpError(401, TEXT.wrongCredentials);
        sendJson(res, 200, { accessToken: session.issueToken(account.id), user: publicUser(account) });
      },
      'none',
    ),
    route('GET /api/auth/me', (input) => sendJson(input.res, 200, publicUser(requireUser(input)))),
    route('GET /api/user/me', (input) => sendJson(input.res, 200, publicUser(requireUser(input)))),
    route('PATCH /api/user/me', async (input) => {
      const account = requireUser(input);
      const body = await readJsonRecord(input.req);
      if (body.name !== undefined) account.name = requireText(body, 'name');
      if (body.avatar !== undefined) account.avatar = requireText(body, 'avatar');
      sendJson(input.res, 200, publicUser(account));
    }),
    route('PATCH /api/user/me/password', async (input) => {
      const account = requireUser(input);
      const body = await readJsonRecord(input.req);
      const current = typeof body.currentPassword === 'string' ? body.currentPassword : '';
      const next = typeof body.newPassword === 'string' ? body.newPassword : '';
      if (!ctx.state.session.passwordMatches(account, current)) throw new HttpError(400, TEXT.wrongPassword);
      if (next.length < 8) throw new HttpError(400, TEXT.shortPassword);
      account.password = next;
      sendJson(input.res, 200, { ok: true });
    }),
    route('DELETE /api/user/me', (input) => {
      const account = requireUser(input);
      ctx.state.session.deleteAccount(account.id);
      sendEmpty(input.res);
    }),
    route('POST /api/auth/refresh', async ({ req, res }) => {
      await readJsonRecord(req);
      const rotated = ctx.state.session.rotateToken(bearerToken(req) ?? '');
      if (!rotated) throw new HttpError(401, MESSAGES.unauthorized);
      sendJson(res, 200, { accessToken: rotated });
    }),
  ],
});
