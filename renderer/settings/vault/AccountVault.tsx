import { KeyRound } from 'lucide-react';
import { Placeholder } from '../../core/layout/Placeholder';

export function AccountVault(_props: { standalone?: boolean }) {
  return (
    <Placeholder icon={<KeyRound size={28} strokeWidth={1.6} />} title="계정 관리">
      계정 관리는 아직 준비 중이에요. 곧 이곳에서 바네가 쓸 계정을 안전하게 보관할 수 있어요.
    </Placeholder>
  );
}
