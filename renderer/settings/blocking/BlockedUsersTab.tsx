import { kit } from '../kit';

export function BlockedUsersTab() {
  return <p className={kit.muted}>불러오는 중…</p>;
}
