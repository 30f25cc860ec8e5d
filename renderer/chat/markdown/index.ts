// Public entry of this folder: other folders import only from here.
export { MarkdownView, MarkdownView as MarkdownMessage } from './MarkdownView';
export type { MarkdownViewProps } from './MarkdownView';
export { tokenize, tokenize as tokenizeCode, normalizeLanguage, TOKEN_COLOR, MAX_COLOURED_LENGTH } from './tokenize';
export type { Token, TokenClass, LanguageClass } from './tokenize';
export { safeAddress } from './address';
