import { ConfirmDialog } from './ConfirmDialog';
import { confirmQueue } from './confirm';
import { MessageBar } from './MessageBar';
import { dismissToast, toasts } from './toast';
import ui from './ui.module.css';

/** The app-wide layers of the kit: the open confirm question and the toasts. Mounted once by the app. */
export function UiLayer() {
  const questions = confirmQueue.use();
  const shown = toasts.use();
  const question = questions[0];
  return (
    <>
      {question && <ConfirmDialog key={question.id} {...question} onAnswer={question.answer} />}
      <div className={ui.toasts} aria-live="polite">
        {shown.map((toast) => (
          <MessageBar key={toast.id} kind={toast.kind} className={ui.toast} onClose={() => dismissToast(toast.id)}>
            {toast.text}
          </MessageBar>
        ))}
      </div>
    </>
  );
}
