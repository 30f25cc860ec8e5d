import { useState } from 'react';
import { DiffLines } from './DiffLines';
import { simpleLineDiff, type ActivityStep } from './fold';
import styles from './activity.module.css';
import { isRecord } from '../../core/lib';

const DIFF_LINES = 80;
const WRITE_LINES = 60;
const EDIT_LINES = 40;
/** Large outputs are shown in parts; each "더 보기" adds one more. */
export const OUTPUT_CHUNK = 64 * 1024;

function asText(value: unknown): string | null {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return null;
}

/** Shows a long text in chunks with a control for the rest. */
export function PartialText({ text, className }: { text: string; className: string }) {
  const [shown, setShown] = useState(OUTPUT_CHUNK);
  const rest = text.length - shown;
  return (
    <>
      <pre className={className}>{rest > 0 ? text.slice(0, shown) : text}</pre>
      {rest > 0 && (
        <button type="button" className={styles.more} onClick={() => setShown((n) => n + OUTPUT_CHUNK * 4)}>
          더 보기 (남은 {rest.toLocaleString('ko-KR')}자)
        </button>
      )}
    </>
  );
}

function todoClass(status: unknown): { box: string; text: string } {
  if (status === 'completed') return { box: `${styles.todoBox} ${styles.todoDone}`, text: styles.todoDoneText };
  if (status === 'in_progress') return { box: `${styles.todoBox} ${styles.todoActive}`, text: '' };
  return { box: styles.todoBox, text: '' };
}

export function StepDetails({ step }: { step: ActivityStep }) {
  const start = step.start ?? {};
  const end = step.end ?? {};
  const oldText = asText(start.oldText);
  const newText = asText(start.newText);
  const command = asText(start.command);
  const edits = Array.isArray(start.edits) ? start.edits.filter(isRecord) : [];
  const todos = Array.isArray(start.todos) ? start.todos.filter(isRecord) : [];
  const result = asText(end.error) ?? asText(end.output);
  const isWrite = step.tool === 'Write';
  return (
    <div className={styles.details}>
      {(oldText !== null || newText !== null) && !isWrite && (
        <DiffLines lines={simpleLineDiff(oldText ?? '', newText ?? '').slice(0, DIFF_LINES)} />
      )}
      {isWrite && newText !== null && (
        <DiffLines lines={newText.split('\n', WRITE_LINES).map((v) => ({ t: '+' as const, v }))} />
      )}
      {edits.map((edit, i) => (
        <DiffLines
          key={i}
          lines={simpleLineDiff(asText(edit.oldText) ?? '', asText(edit.newText) ?? '').slice(0, EDIT_LINES)}
        />
      ))}
      {command !== null && <PartialText className={styles.terminal} text={`$ ${command}`} />}
      {todos.length > 0 && (
        <ul className={styles.todos}>
          {todos.map((todo, i) => {
            const look = todoClass(todo.status);
            return (
              <li key={i} className={styles.todo}>
                <span className={look.box} aria-hidden />
                <span className={look.text}>{asText(todo.content) || asText(todo.activeForm) || ''}</span>
              </li>
            );
          })}
        </ul>
      )}
      {result !== null && <PartialText className={styles.output} text={result} />}
    </div>
  );
}
