import { createStore } from './store';

export interface ConfirmOptions {
  /** The question, as the dialog's main text. */
  message: string;
  /** Defaults to "확인해 주세요". */
  title?: string;
  /** The yes button; defaults to "확인". */
  confirmLabel?: string;
  /** The no button; defaults to "취소". */
  cancelLabel?: string;
  /** The yes button is drawn as a destructive action. */
  danger?: boolean;
}

export interface PendingConfirm extends ConfirmOptions {
  id: number;
  answer: (yes: boolean) => void;
}

export const confirmQueue = createStore<PendingConfirm[]>([]);
let nextId = 1;

/**
 * Asks a yes/no question in an in-app dialog; resolves true for yes and false for no, Escape or close.
 * Questions asked while one is open wait their turn.
 */
export function confirmDialog(options: ConfirmOptions): Promise<boolean> {
  return new Promise((resolve) => {
    const id = nextId++;
    const answer = (yes: boolean) => {
      confirmQueue.set(confirmQueue.get().filter((q) => q.id !== id));
      resolve(yes);
    };
    confirmQueue.set([...confirmQueue.get(), { ...options, id, answer }]);
  });
}
