import { clientErrorsApi, type ClientErrorReport } from '../api/clientErrorsApi';
import { hostShell } from '../bridge/shell';

export interface ClientErrorInput {
  message: string;
  stack?: string;
  componentStack?: string;
  context?: Record<string, unknown>;
}

export const MAX_REPORTS_PER_RUN = 20;
export const REPORT_KEY_LENGTH = 200;

interface ReporterDeps {
  send: (report: ClientErrorReport) => Promise<unknown>;
  appVersion: () => Promise<string>;
  userAgent: () => string;
  href: () => string;
}

export function createErrorReporter({ send, appVersion, userAgent, href }: ReporterDeps) {
  const reported = new Set<string>();
  let sent = 0;
  let version: Promise<string> | null = null;

  const versionOnce = () => {
    version ??= appVersion().then(
      (v) => v || 'dev',
      () => 'dev',
    );
    return version;
  };

  return async function report(input: ClientErrorInput): Promise<void> {
    try {
      const key = String(input.message).slice(0, REPORT_KEY_LENGTH);
      if (reported.has(key) || sent >= MAX_REPORTS_PER_RUN) return;
      // Counted before sending, so a report that fails to go out still counts.
      reported.add(key);
      sent += 1;
      const body: ClientErrorReport = {
        platform: 'desktop',
        appVersion: await versionOnce(),
        os: userAgent().slice(0, 120),
        message: String(input.message),
        context: { ...input.context, href: href() },
      };
      if (input.stack) body.stack = input.stack;
      if (input.componentStack) body.componentStack = input.componentStack;
      await send(body);
    } catch {
      // fire and forget
    }
  };
}

export const reportClientError = createErrorReporter({
  send: clientErrorsApi.report,
  appVersion: () => (hostShell.available() ? hostShell.appVersion() : Promise.resolve('dev')),
  userAgent: () => navigator.userAgent,
  href: () => window.location.hash || window.location.pathname,
});

interface NamedError {
  name?: unknown;
  message?: unknown;
  stack?: unknown;
}

function asNamed(value: unknown): NamedError | null {
  return typeof value === 'object' && value !== null ? (value as NamedError) : null;
}

export function uncaughtErrorMessage(error: unknown, eventMessage: string | undefined): string {
  const e = asNamed(error);
  if (e && typeof e.message === 'string' && e.message) return `${(e.name as string) || 'Error'}: ${e.message}`;
  return eventMessage || 'Unknown error';
}

export function rejectionMessage(reason: unknown): string {
  const r = asNamed(reason);
  if (r && typeof r.message === 'string' && r.message)
    return `${(r.name as string) || 'UnhandledRejection'}: ${r.message}`;
  return `UnhandledRejection: ${String(reason)}`;
}

function stackOf(value: unknown): string | undefined {
  const stack = asNamed(value)?.stack;
  return typeof stack === 'string' ? stack : undefined;
}

let installed = false;

export function installGlobalErrorReporting(
  report: (input: ClientErrorInput) => Promise<void> = reportClientError,
): void {
  if (installed) return;
  installed = true;
  window.addEventListener('error', (event: ErrorEvent) => {
    void report({
      message: uncaughtErrorMessage(event.error, event.message),
      stack: stackOf(event.error),
      context: { source: 'window.error', file: event.filename, line: event.lineno, col: event.colno },
    });
  });
  window.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    void report({
      message: rejectionMessage(event.reason),
      stack: stackOf(event.reason),
      context: { source: 'unhandledrejection' },
    });
  });
}
