import { apiRequest } from './http';

export interface ClientErrorReport {
  platform: 'desktop';
  appVersion: string;
  os: string;
  message: string;
  stack?: string;
  componentStack?: string;
  context: Record<string, unknown>;
}

export const clientErrorsApi = {
  // The bearer goes along only when a token is stored (apiRequest's default).
  report: (report: ClientErrorReport) =>
    apiRequest<unknown>('POST', '/client-errors', { body: report, timeoutMs: 8000 }),
};
