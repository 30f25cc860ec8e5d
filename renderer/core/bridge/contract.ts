// Every wire name between the interface and the desktop host. No other file
// spells one of these texts.

/** The host's named commands (invoke). */
export const HOST_COMMANDS = {
  openExternal: 'open_external',
  pcPermissions: 'pc_permissions',
  pcRequestScreenPermission: 'pc_request_screen_permission',
  pcOpenSettings: 'pc_open_settings',
  pcListWindows: 'pc_list_windows',
  pcCapture: 'pc_capture',
  pcSaveFile: 'pc_save_file',
  workflowStart: 'workflow_start',
  workflowStatus: 'workflow_status',
  workflowStop: 'workflow_stop',
  detectLocalAiSubscriptions: 'detect_local_ai_subscriptions',
  detectLocalApiKeys: 'detect_local_api_keys',
  secretPut: 'secret_put',
  secretGet: 'secret_get',
  secretDelete: 'secret_delete',
  secretClearUser: 'secret_clear_user',
  notificationShow: 'notification_show',
  notificationBadge: 'notification_badge',
} as const;

/** Failure texts of host commands that the interface tells apart. */
export const HOST_FAILURES = {
  secretStoreTimedOut:
    '키 보관함이 응답하지 않아요. 키 보관함의 잠금을 풀거나 열린 확인 창을 닫은 뒤 다시 시도해 주세요.',
} as const;

/** The desktop shell's own operations (shell). */
export const SHELL_OPERATIONS = {
  appVersion: 'app.version',
  updaterCheck: 'updater.check',
  updaterDownload: 'updater.download',
  updaterInstall: 'updater.install',
  processRestart: 'process.restart',
  windowMinimize: 'window.minimize',
} as const;

/** Events the host sends on its own (listen). */
export const HOST_EVENTS = {
  workflowStopRequested: 'workflow-stop-requested',
  updateDownloadProgress: 'update-download-progress',
  notificationClicked: 'notification-clicked',
  windowClosing: 'window-closing',
} as const;

export type HostCommand = (typeof HOST_COMMANDS)[keyof typeof HOST_COMMANDS];
export type ShellOperation = (typeof SHELL_OPERATIONS)[keyof typeof SHELL_OPERATIONS];
export type HostEvent = (typeof HOST_EVENTS)[keyof typeof HOST_EVENTS];
