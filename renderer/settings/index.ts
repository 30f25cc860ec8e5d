// The settings area's public entry, used by the app composition.
export { SettingsScreen } from './SettingsScreen';
export { AccountVault } from './vault';
export { SETTINGS_TABS, isSettingsTab, type SettingsTabId } from './settingsTabs';
