// The settings tabs on their own: the app's navigation checks a tab without loading the settings screens.
export { SETTINGS_TABS, isSettingsTab, type SettingsTabId } from './settingsTabs';
