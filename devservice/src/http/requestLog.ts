// Every HTTP request the stand-in answered (test controls excepted), for tests
// that check what the interface asked for.

export interface LoggedRequest {
  at: string;
  method: string;
  path: string;
  /** The query parameters, in order. */
  query: [string, string][];
  status: number;
  /** The signed-in user of the bearer token, or null. */
  userId: string | null;
}

const MAX_REQUESTS = 2000;

export class RequestLog {
  private readonly entries: LoggedRequest[] = [];

  add(entry: LoggedRequest): void {
    this.entries.push(entry);
    if (this.entries.length > MAX_REQUESTS) this.entries.shift();
  }

  list(filter: { method?: string; path?: string; userId?: string } = {}): LoggedRequest[] {
    return this.entries.filter(
      (e) =>
        (!filter.method || e.method === filter.method.toUpperCase()) &&
        (!filter.path || e.path === filter.path) &&
        (!filter.userId || e.userId === filter.userId),
    );
  }

  clear(): void {
    this.entries.splice(0);
  }
}
