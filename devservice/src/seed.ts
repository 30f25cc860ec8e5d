// The shared frame of the demo world: who exists and when "now" is. Each area
// seeds its own records (areas/*.ts) from these ids.

export const AGENT_SENDER_ID = 'ai-vane';

export interface DemoCredentials {
  email: string;
  password: string;
}

/** Default sign-in of the seeded demo account; both can be overridden at start. */
export const DEFAULT_DEMO_CREDENTIALS: DemoCredentials = {
  email: 'demo@orvane.dev',
  password: 'orvane-demo',
};

/** Ids that several areas refer to. */
export const SEED_IDS = {
  demo: 'u-demo',
  minji: 'u-minji',
  junho: 'u-junho',
  blocked: 'u-spam',
  vaneHana: 'v-hana',
  vaneDal: 'v-dal',
  team: 't-studio',
  channel: 'ch-studio',
  teamName: '오르베인 스튜디오',
} as const;

export interface SeedWorld {
  credentials: DemoCredentials;
  now: number;
  /** The time the given number of minutes before now, as the service writes it. */
  minutesAgo(minutes: number): string;
}

export function seedWorld(credentials: DemoCredentials, now = Date.now()): SeedWorld {
  return { credentials, now, minutesAgo: (minutes) => new Date(now - minutes * 60_000).toISOString() };
}
