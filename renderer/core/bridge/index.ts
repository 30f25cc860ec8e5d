export { isDesktopHost, type HostBridge } from './hostBridge';
export {
  pcBridge,
  getPcBridge,
  HostCommandError,
  type PcBridge,
  type PcPermissions,
  type WindowSummary,
  type CapturedImage,
  type WorkflowStatus,
  type WorkflowRecording,
  type TimelineEvent,
} from './pcBridge';
export { openExternal } from './openExternal';
export { localAiBridge, type LocalAiTool, type LocalApiKey } from './localAi';
export { hostShell, isWindows, onWindowClosing, type HostShell, type UpdateInfo, type DownloadProgress } from './shell';
export { secretBridge, SecretStoreTimeout, type SecretBridge } from './secrets';
export { notificationBridge, type NotificationBridge } from './notifications';
