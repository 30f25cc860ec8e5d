export {
  DesktopNotifications,
  notificationsEnabled,
  setNotificationsEnabled,
  useDesktopNotifications,
} from './useDesktopNotifications';
export type { NoticeTarget } from './rules';
