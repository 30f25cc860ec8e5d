import {
  AlertTriangle,
  ArrowLeft,
  Check,
  ChevronDown,
  Copy,
  Loader2,
  MessageCircle,
  RefreshCw,
  ShieldCheck,
  Trash2,
} from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { openExternal } from '../../core/bridge';
import { isAbort, useEscapeKey, useLatestGuard, userFacingError } from '../../core/lib';
import { isInProgress, kindLabel, relativeTime, studioApi, type SourceCard, type SourceDetail } from '../records';
import { knowledgeBaseStyles as styles } from '../records';
import { answerLabel, awaitsReview, buildCorrection } from './reviewRules';
import { confirmDialog, showToast } from '../../core/ui';

const POLL_MS = 8000;

export interface SourcePanelProps {
  sourceId: string;
  /** Grows with every progress event of the source: the panel reads it again. */
  version: number;
  onChanged: () => void;
  onClose: () => void;
  onGoChat: () => void;
}

function Spinner({ label }: { label?: string }) {
  return <Loader2 size={16} className={styles.spin} aria-label={label} aria-hidden={label ? undefined : true} />;
}

function CardRow({ card, onChanged }: { card: SourceCard; onChanged: () => void }) {
  const [open, setOpen] = useState(false);
  const pending = awaitsReview(card.reviewStatus);
  const release = () => studioApi.releaseCard(card.id).then(onChanged, onChanged);
  const remove = async () => {
    const yes = await confirmDialog({
      title: '기억 빼기',
      message: '이 기억을 뺄까요? 바네가 더는 이 내용을 쓰지 않아요.',
      confirmLabel: '빼기',
      danger: true,
    });
    if (!yes) return;
    studioApi.removeCard(card.id).then(onChanged, onChanged);
  };
  return (
    <div className={styles.card}>
      <button type="button" className={styles.row} aria-expanded={open} onClick={() => setOpen((v) => !v)}>
        <span className={styles.rowMain}>
          <span className={styles.rowTitle}>{card.title}</span>
        </span>
        {pending && <span className={styles.badge}>확인해 주세요</span>}
        {card.usageCount > 0 && <span className={styles.small}>{card.usageCount}번 씀</span>}
        <ChevronDown size={16} aria-hidden />
      </button>
      {open && (
        <div>
          <p className={styles.summary}>{card.summary}</p>
          {card.steps.length > 0 && (
            <ol className={styles.list}>
              {card.steps.map((s, i) => (
                <li key={i}>{s}</li>
              ))}
            </ol>
          )}
          {card.gotchas.map((g, i) => (
            <p key={i} className={styles.gotcha}>
              <AlertTriangle size={14} aria-hidden /> {g}
            </p>
          ))}
          {pending && (
            <p className={styles.muted}>
              알려준 자료에 조심해야 할 문장이 있어서 아직 쓰지 않고 있어요. 내용이 괜찮으면 "써도 돼요"를 눌러 주세요.
            </p>
          )}
          <div className={styles.footer}>
            {pending && (
              <button type="button" className={styles.primary} onClick={release}>
                써도 돼요
              </button>
            )}
            <button type="button" className={styles.button} onClick={remove}>
              이 기억 빼기
            </button>
          </div>
        </div>
      )}
    </div>
  );
}

/** What the Vane understood from one taught source, with answers, corrections and card review. */
export function SourcePanel({ sourceId, version, onChanged, onClose, onGoChat }: SourcePanelProps) {
  useEscapeKey(onClose);
  const [source, setSource] = useState<SourceDetail | null>(null);
  const [loadError, setLoadError] = useState('');
  const [answers, setAnswers] = useState<string[]>([]);
  const [correction, setCorrection] = useState('');
  const [running, setRunning] = useState(false);
  const [copied, setCopied] = useState(false);
  const [deleting, setDeleting] = useState<{ withCards: boolean } | null>(null);
  const [inputsOpen, setInputsOpen] = useState(false);
  const [procedureOpen, setProcedureOpen] = useState(false);
  const guard = useLatestGuard();
  const reprocessGuard = useLatestGuard();
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1500);
    return () => clearTimeout(timer);
  }, [copied]);

  // Each read supersedes the previous one: an answer for an earlier read (or id) is never shown.
  const read = useCallback(() => {
    const ticket = guard.next();
    studioApi.get(sourceId, ticket.signal).then(
      (loaded) => {
        if (!ticket.isCurrent() || loaded.id !== sourceId) return;
        setSource(loaded);
        setLoadError('');
      },
      (error: unknown) => {
        if (ticket.isCurrent() && !isAbort(error)) setLoadError(userFacingError(error, '불러오지 못했어요.'));
      },
    );
  }, [sourceId, guard]);

  useEffect(() => read(), [read, version]);

  const processing = source !== null && isInProgress(source.status);
  useEffect(() => {
    if (!processing) return;
    const timer = setInterval(read, POLL_MS);
    return () => clearInterval(timer);
  }, [processing, read]);

  const reprocess = async (text?: string) => {
    const ticket = reprocessGuard.next();
    setRunning(true);
    try {
      await studioApi.reprocess(sourceId, text);
      if (!ticket.isCurrent()) return;
      setAnswers([]);
      setCorrection('');
      read();
      onChanged();
    } catch (error) {
      showToast(userFacingError(error, '다시 정리하지 못했어요.'));
    } finally {
      if (ticket.isCurrent()) setRunning(false);
    }
  };

  const cardChanged = () => {
    read();
    onChanged();
  };

  const remove = async (withCards: boolean) => {
    try {
      await studioApi.remove(sourceId, withCards);
      onChanged();
      onClose();
    } catch (error) {
      showToast(userFacingError(error, '지우지 못했어요.'));
    }
  };

  const openFile = async (fileId: string) => {
    try {
      await openExternal(await studioApi.fileAddress(fileId));
    } catch {
      showToast('파일을 열지 못했어요.');
    }
  };

  const organized = source?.status === 'READY' ? source.organized : null;
  const automation = organized?.automation;
  const questions = organized?.questions ?? [];
  const correctionFromAnswers = buildCorrection(questions, answers);
  const hasInputs = source !== null && (source.text !== '' || source.answers.length > 0 || source.files.length > 0);
  const isAudio = source?.kind === 'AUDIO';

  return (
    <>
      <div className={styles.sheetBackdrop} onClick={onClose} />
      <aside className={styles.sheet} aria-label="바네가 이해한 내용" data-sheet data-keep-clear="side">
        <div className={styles.sheetHead}>
          <button type="button" className={styles.ghost} aria-label="닫기" onClick={onClose}>
            <ArrowLeft size={18} />
          </button>
          <div className={styles.headerText}>
            <h2 className={styles.sectionTitle}>{source ? source.title : '불러오는 중'}</h2>
            {source && (
              <div className={styles.small}>
                {[kindLabel(source.kind), relativeTime(source.createdAt)].filter(Boolean).join(' · ')}
              </div>
            )}
          </div>
          {source && !processing && (
            <button
              type="button"
              className={styles.ghost}
              aria-label="지우기"
              title="지우기"
              onClick={() => setDeleting({ withCards: true })}
            >
              <Trash2 size={18} />
            </button>
          )}
        </div>
        {loadError && <p className={styles.crit}>{loadError}</p>}
        {source === null && !loadError && (
          <div className={styles.center}>
            <Spinner label="불러오는 중" />
          </div>
        )}
        {source && processing && (
          <div className={styles.card}>
            <p className={styles.tileLabel}>
              <Spinner /> 바네가 정리하고 있어요
            </p>
            <p className={styles.muted}>
              {isAudio ? '녹음을 받아쓰고 나서 정리해요. 긴 녹음은 몇 분 걸려요.' : '보통 1분 안에 끝나요.'} 이 창을
              닫아도 괜찮아요.
            </p>
          </div>
        )}
        {source?.status === 'FAILED' && (
          <div className={styles.card}>
            <p className={`${styles.tileLabel} ${styles.crit}`}>정리하지 못했어요</p>
            {source.error && <p className={styles.muted}>{source.error}</p>}
            <button type="button" className={styles.button} disabled={running} onClick={() => void reprocess()}>
              <RefreshCw size={14} className={running ? styles.spin : undefined} aria-hidden /> 다시 정리
            </button>
          </div>
        )}
        {organized && automation && (
          <>
            <div className={styles.card}>
              <div className={styles.chips}>
                <span className={styles.badge}>일의 종류 · {organized.category}</span>
                <span className={styles.badge}>기억한 것 {source?.cards.length ?? 0}개</span>
              </div>
              <p className={styles.summary}>{organized.summary}</p>
            </div>
            {automation.possible && (
              <div className={styles.card}>
                <h3 className={styles.sectionTitle}> 바네가 대신 할 수 있는 일</h3>
                {automation.trigger && (
                  <>
                    <p className={styles.small}>채팅에서 이렇게 말하면 시작해요</p>
                    <div className={styles.sectionHead}>
                      <strong>“{automation.trigger}”</strong>
                      <button
                        type="button"
                        className={styles.ghost}
                        aria-label="복사"
                        title="복사"
                        onClick={() => {
                          void navigator.clipboard?.writeText(automation.trigger).then(
                            () => setCopied(true),
                            () => undefined,
                          );
                        }}
                      >
                        {copied ? <Check size={14} className={styles.ok} /> : <Copy size={14} />}
                      </button>
                      <button type="button" className={styles.button} onClick={onGoChat}>
                        <MessageCircle size={14} aria-hidden /> 채팅으로
                      </button>
                    </div>
                  </>
                )}
                {automation.steps.length > 0 && (
                  <>
                    <p className={styles.small}>바네가 할 일</p>
                    <ol className={styles.list}>
                      {automation.steps.map((s, i) => (
                        <li key={i}>{s}</li>
                      ))}
                    </ol>
                  </>
                )}
                {automation.tools.length > 0 && (
                  <>
                    <p className={styles.small}>쓰는 곳</p>
                    <div className={styles.chips}>
                      {automation.tools.map((t, i) => (
                        <span key={i} className={styles.chip}>
                          {t}
                        </span>
                      ))}
                    </div>
                  </>
                )}
                {automation.confirmBefore.length > 0 && (
                  <>
                    <p className={styles.small}>하기 전에 물어볼 것</p>
                    {automation.confirmBefore.map((c, i) => (
                      <p key={i} className={styles.rowLine}>
                        <ShieldCheck size={14} aria-hidden /> {c}
                      </p>
                    ))}
                  </>
                )}
              </div>
            )}
            {questions.length > 0 && (
              <div className={styles.card}>
                <h3 className={styles.sectionTitle}> 바네가 궁금한 점</h3>
                <p className={styles.muted}>답하면 더 정확하게 일할 수 있어요. 아는 것만 답해도 돼요.</p>
                {questions.map((question, i) => (
                  <label key={i} className={styles.scope}>
                    <span>{question}</span>
                    <input
                      className={styles.field}
                      placeholder="답 (선택)"
                      aria-label={question}
                      value={answers[i] ?? ''}
                      onChange={(e) => {
                        const value = e.target.value;
                        setAnswers((previous) => {
                          const next = previous.slice();
                          next[i] = value;
                          return next;
                        });
                      }}
                    />
                  </label>
                ))}
                <div className={styles.footer}>
                  <button
                    type="button"
                    className={styles.primary}
                    disabled={running || correctionFromAnswers === ''}
                    onClick={() => void reprocess(correctionFromAnswers)}
                  >
                    {running && <Spinner />} 답하고 다시 정리
                  </button>
                </div>
              </div>
            )}
            {organized.procedure.length > 0 && (
              <div className={styles.card}>
                {automation.possible ? (
                  <button
                    type="button"
                    className={styles.ghost}
                    aria-expanded={procedureOpen}
                    onClick={() => setProcedureOpen((v) => !v)}
                  >
                    하는 순서 자세히 <span className={styles.badge}>{organized.procedure.length}단계</span>
                  </button>
                ) : (
                  <h3 className={styles.sectionTitle}>하는 순서</h3>
                )}
                {(procedureOpen || !automation.possible) && (
                  <ol className={styles.list}>
                    {organized.procedure.map((step, i) => (
                      <li key={i}>
                        <strong>{step.title}</strong>
                        {step.detail && <div className={styles.muted}>{step.detail}</div>}
                      </li>
                    ))}
                  </ol>
                )}
              </div>
            )}
            {organized.keyPoints.length > 0 && (
              <div className={styles.card}>
                <h3 className={styles.sectionTitle}>꼭 기억할 것</h3>
                <ul className={styles.list}>
                  {organized.keyPoints.map((p, i) => (
                    <li key={i}>{p}</li>
                  ))}
                </ul>
              </div>
            )}
            <section className={styles.section}>
              <h3 className={styles.sectionTitle}>기억한 것 {source?.cards.length ?? 0}개</h3>
              <p className={styles.muted}>바네는 일할 때 이 기억들을 꺼내 써요.</p>
              {source?.cards.map((card) => (
                <CardRow key={card.id} card={card} onChanged={cardChanged} />
              ))}
            </section>
            <div className={styles.card}>
              <h3 className={styles.sectionTitle}>틀린 곳이 있나요?</h3>
              <p className={styles.muted}>고칠 내용을 적으면 반영해서 다시 정리해요.</p>
              <textarea
                className={styles.field}
                rows={3}
                aria-label="고칠 내용"
                placeholder="예) 보고서는 금요일까지 내면 되고, 캡처는 바탕화면 멘토링 폴더에 저장해"
                value={correction}
                onChange={(e) => setCorrection(e.target.value)}
              />
              <div className={styles.footer}>
                <button
                  type="button"
                  className={styles.primary}
                  disabled={running || correction.trim() === ''}
                  onClick={() => void reprocess(correction.trim())}
                >
                  {running && <Spinner />} 고쳐서 다시 정리
                </button>
              </div>
            </div>
          </>
        )}
        {hasInputs && source && (
          <div className={styles.card}>
            <button
              type="button"
              className={styles.ghost}
              aria-expanded={inputsOpen}
              onClick={() => setInputsOpen((v) => !v)}
            >
              내가 알려준 것 보기 <ChevronDown size={14} aria-hidden />
            </button>
            {inputsOpen && (
              <div>
                {source.answers.map(([key, answer]) => (
                  <div key={key}>
                    <p className={styles.small}>{answerLabel(key)}</p>
                    <p className={styles.summary}>{answer}</p>
                  </div>
                ))}
                {source.text && (
                  <>
                    <p className={styles.small}>{isAudio ? '받아쓴 내용' : '적은 내용'}</p>
                    <div className={styles.textBox}>{source.text}</div>
                  </>
                )}
                {source.corrections.length > 0 && (
                  <>
                    <p className={styles.small}>바로잡은 내용</p>
                    {source.corrections.map((c, i) => (
                      <p key={i} className={styles.summary}>
                        {c}
                      </p>
                    ))}
                  </>
                )}
                {source.files.map((file) =>
                  file.deleted ? (
                    <p key={file.id}>
                      <bdi className={styles.struck}>{file.name}</bdi> <span className={styles.small}>지웠어요</span>
                    </p>
                  ) : (
                    <p key={file.id}>
                      <button type="button" className={styles.link} onClick={() => void openFile(file.id)}>
                        <bdi>{file.name}</bdi>
                      </button>
                    </p>
                  ),
                )}
              </div>
            )}
          </div>
        )}
        {deleting && (
          <div className={styles.deleteBar} role="group" aria-label="지우기 확인">
            <span>이 알려준 것을 지울까요?</span>
            <label>
              <input
                type="checkbox"
                checked={deleting.withCards}
                onChange={(e) => setDeleting({ withCards: e.target.checked })}
              />{' '}
              바네가 기억한 것도 함께 지우기
            </label>
            <button type="button" className={styles.button} onClick={() => setDeleting(null)}>
              취소
            </button>
            <button
              type="button"
              className={`${styles.button} ${styles.danger}`}
              onClick={() => void remove(deleting.withCards)}
            >
              지우기
            </button>
          </div>
        )}
      </aside>
    </>
  );
}
