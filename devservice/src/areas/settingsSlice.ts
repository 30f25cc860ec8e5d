import type { VaneRecord } from '../records.ts';

/** Where an agent runs: on the user's PC ("local") or a cloud server of a size tier ("container"). */
export interface RuntimeProfileRecord {
  id: string;
  ownerId: string;
  name: string;
  runtime: 'local' | 'container';
  isDefault: boolean;
  containerTier: string | null;
  aiAccount: 'orvane' | 'byok';
}

/** The user's agents (Vanes) and run-time profiles. */
export class SettingsSlice {
  /** The configuration each created agent was given (without its key). */
  readonly configs = new Map<string, Record<string, unknown>>();
  /** Cloud runs by agent: the tier asked for. */
  readonly cloudRuns = new Map<string, { tier: string | null }>();
  /** Each user's plan (account information). */
  readonly plans = new Map<string, string>();
  /** Providers each user connected a key for; the keys themselves are not kept. */
  readonly aiProviders = new Map<string, Set<string>>();

  constructor(
    readonly vanes: VaneRecord[],
    readonly runtimeProfiles: RuntimeProfileRecord[],
  ) {}

  vane(id: string | null): VaneRecord | undefined {
    return id ? this.vanes.find((v) => v.id === id) : undefined;
  }

  vanesFor(userId: string): VaneRecord[] {
    return this.vanes.filter((v) => v.ownerId === userId);
  }

  profilesFor(userId: string): RuntimeProfileRecord[] {
    return this.runtimeProfiles.filter((p) => p.ownerId === userId);
  }
}
