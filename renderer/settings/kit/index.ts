// Shared building blocks of the settings tabs.
import { ui } from '../../core/ui';
import own from './Kit.module.css';

export { NoteBar } from './NoteBar';
export { useTimedNote, type Note } from './useTimedNote';
export { isSubmitEnter } from './ime';

/** The tabs' own classes; buttons come from the interface kit. */
export const kit: Readonly<Record<string, string>> = {
  ...own,
  button: ui.button,
  primary: ui.primary,
  danger: ui.danger,
};
