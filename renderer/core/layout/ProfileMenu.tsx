import { LogOut, UserRound } from 'lucide-react';
import type { AuthUser } from '../api/authApi';
import { Menu } from '../ui';
import { avatarInitial, avatarTooltip, menuName } from './userDisplay';

/** The signed-in user's avatar at the foot of the rail, opening who is signed in, the profile and sign-out. */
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
  const tooltip = avatarTooltip(user);
  return (
    <Menu
      label="프로필 메뉴"
      placement="beside"
      className="profile-menu"
      header={
        <span className="profile-menu__header">
          <span className="profile-menu__initial" aria-hidden>
            {avatarInitial(user)}
          </span>
          <span className="profile-menu__who">
            <span className="profile-menu__name">{menuName(user)}</span>
            {email && <span className="profile-menu__email">{email}</span>}
          </span>
        </span>
      }
      items={[
        { label: '내 프로필', icon: <UserRound size={16} strokeWidth={1.8} aria-hidden />, onSelect: onOpenProfile },
        {
          label: '로그아웃',
          icon: <LogOut size={16} strokeWidth={1.8} aria-hidden />,
          danger: true,
          onSelect: onLogout,
        },
      ]}
      trigger={(props) => (
        <button
          {...props}
          type="button"
          className={props['aria-expanded'] ? 'avatar-button is-open' : 'avatar-button'}
          title={tooltip || undefined}
          aria-label={tooltip ? `프로필 메뉴 (${tooltip})` : '프로필 메뉴'}
          data-profile-avatar=""
          data-testid="avatar"
        >
          {avatarInitial(user)}
        </button>
      )}
    />
  );
}
