import type { CSSProperties } from 'react';
import { VaneGlyph } from './VaneGlyph';

export type AvatarRounding = 'none' | 'small' | 'medium' | 'large' | 'full';

const RADIUS: Record<AvatarRounding, string> = {
  none: '0',
  small: '6px',
  medium: '10px',
  large: '14px',
  full: '9999px',
};

/** The glyph centred on a surface tile with a faint ring. */
export function VaneAvatar({
  size = 44,
  rounded = 'large',
  className,
  style,
}: {
  size?: number;
  rounded?: AvatarRounding;
  className?: string;
  style?: CSSProperties;
}) {
  return (
    <span
      className={className ? `vane-avatar ${className}` : 'vane-avatar'}
      style={{ width: size, height: size, borderRadius: RADIUS[rounded], ...style }}
    >
      <VaneGlyph className="vane-avatar__glyph" />
    </span>
  );
}
