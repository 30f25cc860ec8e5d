// Shared building blocks of the settings tabs.
export { Dialog } from './Dialog';
export { NoteBar } from './NoteBar';
export { useTimedNote, type Note } from './useTimedNote';
export { isSubmitEnter } from './ime';
export { default as kit } from './Kit.module.css';
