// Public entry of this folder: other folders import only from here.
export { ApprovalOverlay } from './ApprovalOverlay';
export { ApprovalCards, ApprovalStack } from './ApprovalCards';
export { WorkRequestCards } from './WorkRequestCards';
export { TaskDetail, StatusChip, type TaskDetailProps } from './TaskDetail';
export { taskApi } from './taskApi';
export { readTaskAnswer, type Task } from './taskRecord';
export { durationText, outputTail, taskStatus, STATUS_LABEL } from './rules';
