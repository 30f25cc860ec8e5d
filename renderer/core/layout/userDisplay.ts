import type { AuthUser } from '../api/authApi';

function filled(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}

/** First character of the name, else of the e-mail, else "?"; upper-cased. */
export function avatarInitial(user: AuthUser | null): string {
  const source = filled(user?.name) ?? filled(user?.email);
  return source ? (Array.from(source)[0] ?? '?').toUpperCase() : '?';
}

export function avatarTooltip(user: AuthUser | null): string {
  return filled(user?.name) ?? filled(user?.email) ?? '';
}

export function menuName(user: AuthUser | null): string {
  return filled(user?.name) ?? '사용자';
}
