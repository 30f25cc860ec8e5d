import { createContext, useContext } from 'react';

/** A row or card an action was started from. */
export interface RowContext {
  id?: unknown;
  row: Record<string, unknown>;
}

/** The outcome of a skill action, as shown on the result line. */
export interface ActionResult {
  ok: boolean;
  message: string;
}

export interface RendererValue {
  taskId: string | null;
  busy: boolean;
  /** In-app navigation for internal paths. */
  navigate?: (path: string) => void;
  /** Runs an action; resolves with the skill's result (null for anything that is not a finished skill). */
  runAction(
    action: unknown,
    context?: RowContext | null,
    formValues?: Record<string, unknown>,
  ): Promise<ActionResult | null>;
  /** Names a block's refetch for actions' `refresh` lists; returns the unregister function. */
  registerRefetch(blockId: string, refetch: () => void): () => void;
}

const INERT: RendererValue = {
  taskId: null,
  busy: false,
  runAction: async () => null,
  registerRefetch: () => () => {},
};

export const RendererContext = createContext<RendererValue>(INERT);

export function useRenderer(): RendererValue {
  return useContext(RendererContext);
}
