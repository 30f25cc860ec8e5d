// Public entry of this folder: other folders import only from here.
export * from './records';
export { relativeTime } from './relativeTime';
export { studioApi, type TeachRecord } from './studioApi';
export { knowledgeBaseStyles, withBaseStyles } from './baseStyles';
