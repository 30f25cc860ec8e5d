import { MessageBar } from '../../core/ui';
import styles from './Kit.module.css';
import type { Note } from './useTimedNote';

export function NoteBar({ note }: { note: Note | null }) {
  if (!note) return null;
  return (
    <MessageBar kind={note.kind} className={styles.note}>
      {note.text}
    </MessageBar>
  );
}
