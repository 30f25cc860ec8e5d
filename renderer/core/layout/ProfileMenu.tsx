import { LogOut, UserRound } from 'lucide-react';
import type { AuthUser } from '../api/authApi';
import { avatarInitial, menuName } from './userDisplay';

export function ProfileMenu({
  user,
  onOpenProfile,
  onLogout,
}: {
  user: AuthUser | null;
  onOpenProfile: () => void;
  onLogout: () => void;
}) {
  const email = typeof user?.email === 'string' ? user.email : '';
  return (
    <div className="profile-menu" role="menu" data-profile-menu="">
      <div className="profile-menu__header">
        <span className="profile-menu__initial" aria-hidden>
          {avatarInitial(user)}
        </span>
        <span className="profile-menu__who">
          <span className="profile-menu__name">{menuName(user)}</span>
          {email && <span className="profile-menu__email">{email}</span>}
        </span>
      </div>
      <button type="button" role="menuitem" className="profile-menu__item" onClick={onOpenProfile}>
        <UserRound size={16} strokeWidth={1.8} aria-hidden />내 프로필
      </button>
      <button type="button" role="menuitem" className="profile-menu__item is-crit" onClick={onLogout}>
        <LogOut size={16} strokeWidth={1.8} aria-hidden />
        로그아웃
      </button>
    </div>
  );
}
