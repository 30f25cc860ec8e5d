import { ChevronLeft, ChevronRight, Paperclip } from 'lucide-react';
import { useRef, useState } from 'react';
import { FileChips } from './FileChips';
import type { PageProps } from './pageProps';
import { SendButton } from './SendFooter';
import { named } from './submitTeaching';
import styles from './styles';
import { AUTOMATION_QUESTIONS, keepFirst } from './teachRules';

const MAX_ATTACHMENTS = 8;
const ACCEPT = 'image/*,.pdf,.txt,.md,.csv,.docx,.xlsx';
const SUMMARY_STEP = AUTOMATION_QUESTIONS.length;

export function AutomationPage({ busy, send }: PageProps) {
  const [step, setStep] = useState(0);
  const [answers, setAnswers] = useState<Record<string, string>>({});
  const [files, setFiles] = useState<File[]>([]);
  const picker = useRef<HTMLInputElement>(null);
  const question = AUTOMATION_QUESTIONS[step];
  const answer = question ? (answers[question.key] ?? '') : '';
  const blank = answer.trim() === '';
  const chips = <FileChips files={files} onRemove={(i) => setFiles((held) => held.filter((_, at) => at !== i))} />;

  return (
    <>
      <div className={styles.progress} aria-hidden>
        {AUTOMATION_QUESTIONS.map((q, i) => (
          <span key={q.key} className={`${styles.segment} ${i <= step ? styles.segmentOn : ''}`} />
        ))}
      </div>
      {question ? (
        <>
          <span className={styles.small}>
            {step + 1} / {AUTOMATION_QUESTIONS.length}
          </span>
          <label htmlFor={`automation-${question.key}`} className={styles.tileLabel}>
            {question.question}
          </label>
          <span className={styles.muted}>{question.hint}</span>
          <textarea
            key={question.key}
            id={`automation-${question.key}`}
            className={styles.field}
            rows={question.rows}
            autoFocus
            placeholder={question.example}
            value={answer}
            onChange={(e) => setAnswers((held) => ({ ...held, [question.key]: e.target.value }))}
          />
          {question.key === 'steps' && (
            <>
              <button type="button" className={styles.button} onClick={() => picker.current?.click()}>
                <Paperclip size={14} aria-hidden /> 화면 캡처·양식 파일 같이 올리기
              </button>
              <input
                ref={picker}
                type="file"
                multiple
                accept={ACCEPT}
                hidden
                aria-label="첨부 파일 고르기"
                onChange={(e) => {
                  const added = e.target.files;
                  if (added) setFiles((held) => keepFirst(held, [...added], MAX_ATTACHMENTS));
                  e.target.value = '';
                }}
              />
              {chips}
            </>
          )}
        </>
      ) : (
        <>
          <h3 className={styles.sectionTitle}>이렇게 알려줄게요</h3>
          {AUTOMATION_QUESTIONS.filter((q) => (answers[q.key] ?? '').trim() !== '').map((q) => (
            <div key={q.key}>
              <p className={styles.small}>{q.question}</p>
              <p className={styles.summary}>{answers[q.key]}</p>
            </div>
          ))}
          {chips}
          <p className={styles.muted}>빠진 게 있으면 바네가 정리한 뒤 물어볼게요.</p>
        </>
      )}
      <div className={styles.footer}>
        {step > 0 && (
          <button type="button" className={styles.ghost} disabled={busy} onClick={() => setStep((s) => s - 1)}>
            <ChevronLeft size={14} aria-hidden /> 이전
          </button>
        )}
        {question && blank && !question.required && (
          <button type="button" className={styles.ghost} onClick={() => setStep((s) => s + 1)}>
            잘 모르겠어요
          </button>
        )}
        {question && (
          <button
            type="button"
            className={styles.primary}
            disabled={question.required && blank}
            onClick={() => setStep((s) => Math.min(SUMMARY_STEP, s + 1))}
          >
            다음 <ChevronRight size={14} aria-hidden />
          </button>
        )}
        {!question && (
          <SendButton
            busy={busy}
            disabled={(answers.what ?? '').trim() === ''}
            onClick={() => void send({ kind: 'AUTOMATION', input: { answers } }, files.map(named))}
          />
        )}
      </div>
    </>
  );
}
