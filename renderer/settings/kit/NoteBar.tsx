import styles from './Kit.module.css';
import type { Note } from './useTimedNote';

export function NoteBar({ note }: { note: Note | null }) {
  if (!note) return null;
  return (
    <div className={note.kind === 'ok' ? styles.ok : styles.error} role={note.kind === 'error' ? 'alert' : 'status'}>
      {note.text}
    </div>
  );
}
