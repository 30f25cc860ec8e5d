import { KeyRound, Library, MessageCircle, Settings, type LucideIcon } from 'lucide-react';
import type { AuthUser } from '../api/authApi';
import type { View } from '../navigation/navigate';
import { VaneGlyph } from '../glyph/VaneGlyph';
import { Tooltip } from '../ui';
import { ProfileMenu } from './ProfileMenu';

const ITEMS: { view: View; label: string; Icon: LucideIcon }[] = [
  { view: 'chat', label: '채팅', Icon: MessageCircle },
  { view: 'knowledge', label: '지식', Icon: Library },
  { view: 'account', label: '계정 관리', Icon: KeyRound },
];

function RailButton({
  label,
  Icon,
  active,
  onClick,
}: {
  label: string;
  Icon: LucideIcon;
  active: boolean;
  onClick: () => void;
}) {
  return (
    <Tooltip text={label} side="right" describes={false}>
      <button
        type="button"
        className={active ? 'rail__item is-active' : 'rail__item'}
        aria-label={label}
        aria-current={active ? 'page' : undefined}
        onClick={onClick}
      >
        <Icon size={21} strokeWidth={1.7} aria-hidden />
      </button>
    </Tooltip>
  );
}

export interface RailProps {
  view: View;
  user: AuthUser | null;
  onSelect: (view: View) => void;
  onOpenSettings: (tab: string) => void;
  onLogout: () => void;
}

export function Rail({ view, user, onSelect, onOpenSettings, onLogout }: RailProps) {
  return (
    <nav className="rail" aria-label="주 메뉴">
      <div className="rail__mark">
        <VaneGlyph />
      </div>
      {ITEMS.map(({ view: itemView, label, Icon }) => (
        <RailButton
          key={itemView}
          label={label}
          Icon={Icon}
          active={view === itemView}
          onClick={() => onSelect(itemView)}
        />
      ))}
      <div className="rail__gap" />
      <RailButton label="설정" Icon={Settings} active={view === 'settings'} onClick={() => onOpenSettings('vane')} />
      <div className="rail__profile">
        <ProfileMenu user={user} onOpenProfile={() => onOpenSettings('profile')} onLogout={onLogout} />
      </div>
    </nav>
  );
}
