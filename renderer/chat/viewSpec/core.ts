// The only file of this folder that reaches into the interface's core.
export { apiRequest, ApiError } from '../../core/api';
export { openExternal } from '../../core/bridge';
export { useLatestGuard } from '../../core/lib';
export { ConfirmDialog, Dialog, ui } from '../../core/ui';
export { MarkdownView } from '../markdown';
