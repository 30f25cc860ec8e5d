// Public entry of this folder: other folders import only from here.
export { Timeline, type TimelineProps } from './Timeline';
export { Composer, type ComposerProps, type ComposerRoom, type Attachment } from './Composer';
export type { ReportTarget } from './MessageItem';
export { createShownReader, shownMessages, respondingMessage, type ShownMessage } from './messageRules';
export { countLines, isLongText, LONG_TEXT_MIN_CHARS, LONG_TEXT_MIN_LINES } from './composerRules';
export { forgetDraftsExcept } from './drafts';
