import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { BlockView } from './BlockView';
import { ConfirmDialog, Dialog, openExternal, useLatestGuard } from './core';
import { FormFields } from './FormBlock';
import { normalizeSpec } from './normalize';
import { isRecord, textOf } from './record';
import { RendererContext, type ActionResult, type RendererValue, type RowContext } from './rendererContext';
import { isInternalPath, isSafeUrl } from '../../core/lib';
import { findForm, refreshIds, skillParams, targetedFormIds } from './specRules';
import type { Navigate, ViewBlock } from './types';
import { RUN_FAILED, viewDataApi } from './viewDataApi';
import styles from './viewSpec.module.css';

export const RESULT_MS = 4000;
const DONE_TEXT = '완료했어요.';

/** Opens an address from a spec: in-app paths inside, web addresses outside, anything else never. */
export function openViewUrl(url: unknown, navigate?: Navigate): void {
  if (!isSafeUrl(url)) return;
  if (isInternalPath(url)) navigate?.(url);
  else void openExternal(url);
}

export interface ViewRendererProps {
  spec: unknown;
  taskId?: string | null;
  navigate?: Navigate;
}

export function ViewRenderer({ spec, taskId = null, navigate }: ViewRendererProps) {
  const normalized = useMemo(() => normalizeSpec(spec), [spec]);
  const hiddenForms = useMemo(() => targetedFormIds(normalized?.blocks ?? []), [normalized]);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);
  const [result, setResult] = useState<ActionResult | null>(null);
  const [dialogForm, setDialogForm] = useState<ViewBlock | null>(null);
  const [dialogResult, setDialogResult] = useState<ActionResult | null>(null);
  const [question, setQuestion] = useState<{ text: string; answer: (yes: boolean) => void } | null>(null);
  const refetchers = useRef(new Map<string, Set<() => void>>());
  const actionGuard = useLatestGuard();

  useEffect(() => {
    if (!result) return undefined;
    const timer = setTimeout(() => setResult(null), RESULT_MS);
    return () => clearTimeout(timer);
  }, [result]);

  const registerRefetch = useCallback((blockId: string, refetch: () => void) => {
    const map = refetchers.current;
    const set = map.get(blockId) ?? new Set();
    set.add(refetch);
    map.set(blockId, set);
    return () => {
      set.delete(refetch);
      if (set.size === 0 && map.get(blockId) === set) map.delete(blockId);
    };
  }, []);

  const ask = useCallback(
    (text: string) =>
      new Promise<boolean>((resolve) => {
        setQuestion({
          text,
          answer: (yes) => {
            setQuestion(null);
            resolve(yes);
          },
        });
      }),
    [],
  );

  const runAction = useCallback(
    async (
      action: unknown,
      context?: RowContext | null,
      formValues?: Record<string, unknown>,
    ): Promise<ActionResult | null> => {
      if (!isRecord(action)) return null;
      if (action.kind === 'open') {
        openViewUrl(action.url, navigate);
        return null;
      }
      if (action.kind === 'form') {
        const form = findForm(normalized?.blocks ?? [], textOf(action.formId));
        if (form) {
          setDialogResult(null);
          setDialogForm(form);
        }
        return null;
      }
      if (action.kind !== 'skill' || busyRef.current) return null;
      const ticket = actionGuard.next();
      const confirmText = textOf(action.confirm);
      if (confirmText && !(await ask(confirmText))) return null;
      if (busyRef.current || !ticket.isCurrent()) return null;
      busyRef.current = true;
      setBusy(true);
      let outcome: ActionResult;
      try {
        const answer = await viewDataApi.runViewAction(
          taskId ?? '',
          textOf(action.skill),
          skillParams(action.params, context, formValues),
        );
        // A refusal without words must not read as "done".
        outcome = { ok: answer.ok, message: answer.message ?? (answer.ok ? DONE_TEXT : RUN_FAILED) };
      } catch (error) {
        outcome = { ok: false, message: (error instanceof Error && error.message) || RUN_FAILED };
      }
      busyRef.current = false;
      if (!ticket.isCurrent()) return outcome;
      setBusy(false);
      setResult(outcome);
      if (outcome.ok) {
        for (const id of refreshIds(action.refresh)) refetchers.current.get(id)?.forEach((refetch) => refetch());
        // Only a successful submit closes its form; a failed one keeps what the user typed.
        setDialogForm(null);
        setDialogResult(null);
      } else {
        setDialogResult(outcome);
      }
      return outcome;
    },
    [ask, navigate, normalized, taskId, actionGuard],
  );

  const value = useMemo<RendererValue>(
    () => ({ taskId, busy, navigate, runAction, registerRefetch }),
    [taskId, busy, navigate, runAction, registerRefetch],
  );

  if (!normalized) return <div className={styles.warning}>표시할 화면 정보가 없어요.</div>;
  const blocks = normalized.blocks.filter((block) => !(block.type === 'form' && hiddenForms.has(textOf(block.id))));
  return (
    <RendererContext.Provider value={value}>
      <div className={styles.page} data-view-renderer>
        {normalized.title && <h3 className={styles.pageTitle}>{normalized.title}</h3>}
        {result && (
          <div
            className={`${styles.result} ${result.ok ? styles.resultOk : styles.resultError}`}
            role={result.ok ? 'status' : 'alert'}
            data-result={result.ok ? 'ok' : 'error'}
          >
            {result.message}
          </div>
        )}
        {blocks.map((block, i) => (
          <BlockView key={textOf(block.id) || `${block.type}-${i}`} block={block} />
        ))}
      </div>
      {dialogForm && (
        <Dialog
          title={textOf(dialogForm.title) || '입력'}
          closable={!busy}
          onClose={() => {
            setDialogForm(null);
            setDialogResult(null);
          }}
        >
          {dialogResult && !dialogResult.ok && (
            <div className={`${styles.result} ${styles.resultError}`} role="alert">
              {dialogResult.message}
            </div>
          )}
          <FormFields block={dialogForm} />
        </Dialog>
      )}
      {question && <ConfirmDialog title="확인" message={question.text} onAnswer={question.answer} />}
    </RendererContext.Provider>
  );
}
