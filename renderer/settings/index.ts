// The settings area's public entry, used by the app composition and the chat screen's slots.
export { SettingsScreen } from './SettingsScreen';
export { AccountVault } from './vault';
export { SETTINGS_TABS, isSettingsTab, type SettingsTabId } from './tabs';
export {
  ChannelSection,
  ChannelView,
  CreateChannelDialog,
  ChannelSettingsDialog,
  useChannels,
  useChannelConversations,
} from './channels';
export { ReportDialog, moderationApi, REPORT_REASONS } from './blocking';
