import { kit } from '../kit';

export function DataSourcesTab() {
  return <p className={kit.muted}>데이터 소스를 불러오는 중…</p>;
}
