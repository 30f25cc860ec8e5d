// Public entry of this folder: other folders import only from here.
export { TeachDialog, type TeachDialogProps } from './TeachDialog';
export { workflowSession } from './workflowSession';
export { PcScreenPicker } from './PcScreenPicker';
export { ScreenPermissionNotice, useScreenPermission } from './ScreenPermission';
export { WorkflowRecorder } from './WorkflowRecorder';
export { WorkflowReview } from './WorkflowReview';
export { describeEvent, removeShot } from './teachRules';
