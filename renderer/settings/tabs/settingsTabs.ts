// The settings tabs in order, grouped under small headings.
export const SETTINGS_TABS = [
  { id: 'vane', label: '바네', group: '바네' },
  { id: 'capabilities', label: '할 수 있는 일', group: '바네' },
  { id: 'mcp', label: '데이터 소스', group: '바네' },
  { id: 'team', label: '팀 관리', group: '팀' },
  { id: 'profile', label: '프로필', group: '계정' },
  { id: 'vault', label: '계정 관리', group: '계정' },
  { id: 'blocks', label: '차단 관리', group: '계정' },
  { id: 'billing', label: '결제·구독 관리', group: '결제' },
  { id: 'app', label: '앱 정보', group: '앱' },
] as const;

export type SettingsTabId = (typeof SETTINGS_TABS)[number]['id'];

export function isSettingsTab(id: string | null | undefined): id is SettingsTabId {
  return SETTINGS_TABS.some((tab) => tab.id === id);
}
