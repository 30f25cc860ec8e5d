// Public entry of this folder: other folders import only from here.
export {
  useRoomActivity,
  ALL_ANSWERS,
  REQUESTED_MESSAGES,
  type RoomActivity,
  type VaneStatus,
} from './useRoomActivity';
export { activityApi } from './activityApi';
export { readActivityEvent, mergeEvent, type ActivityEvent } from './activityEvent';
export { foldActivities, formatDuration, simpleLineDiff, type ActivityStep, type DiffLine } from './fold';
export { splitKnowledgeEvents, liveKnowledgeSplitter, agentStatusText, type KnowledgeRef } from './streamRules';
export { ActivityStream } from './ActivityStream';
export { KnowledgeUsed } from './KnowledgeUsed';
export { BrowserCapture } from './BrowserCapture';
export { DiffLines } from './DiffLines';
export type { BrowserFrame } from './browserFrame';
