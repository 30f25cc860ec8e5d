import { Component, type ErrorInfo, type ReactNode } from 'react';
import { reportClientError } from './clientErrors';

interface State {
  error: Error | null;
  componentStack: string;
}

function describe(error: Error): string {
  return `${error.name}: ${error.message}`;
}

/** Catches rendering failures of the whole interface and shows what to capture. */
export class RootErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { error: null, componentStack: '' };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error instanceof Error ? error : new Error(String(error)) };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const failure = error instanceof Error ? error : new Error(String(error));
    const componentStack = info.componentStack ?? '';
    this.setState({ componentStack });
    console.error('[RootErrorBoundary]', failure, componentStack);
    void reportClientError({
      message: describe(failure),
      stack: failure.stack,
      componentStack,
      context: { source: 'RootErrorBoundary' },
    });
  }

  override render(): ReactNode {
    const { error, componentStack } = this.state;
    if (!error) return this.props.children;
    return (
      <div className="error-panel" role="alert">
        <div className="error-panel__title">화면 렌더링 중 오류가 발생했어요 — 아래 내용을 캡처해 주세요</div>
        {`${describe(error)}\n${error.stack ?? ''}\n\n[component stack]\n${componentStack.replace(/^\n/, '')}`}
      </div>
    );
  }
}
