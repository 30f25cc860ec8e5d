import { seedSlices, type Slices } from './areas/index.ts';
import type { AreaContext } from './context.ts';
import type { InboundEvent } from './records.ts';
import { seedWorld, type DemoCredentials } from './seed.ts';

const MAX_INBOUND_EVENTS = 2000;

/**
 * Everything the stand-in remembers, one slice per area (areas/*.ts); a fresh
 * instance is the seed again.
 */
export class ServiceState implements Slices {
  readonly session: Slices['session'];
  readonly rooms: Slices['rooms'];
  readonly tasks: Slices['tasks'];
  readonly knowledge: Slices['knowledge'];
  readonly teams: Slices['teams'];
  readonly settings: Slices['settings'];
  readonly dataSources: Slices['dataSources'];
  readonly vault: Slices['vault'];
  readonly channels: Slices['channels'];
  readonly moderation: Slices['moderation'];
  readonly uploads: Slices['uploads'];
  readonly updates: Slices['updates'];
  /** Events received from connected clients, for the test hooks. */
  readonly inboundEvents: InboundEvent[] = [];

  constructor(credentials: DemoCredentials, now = Date.now()) {
    const slices = seedSlices(seedWorld(credentials, now));
    this.session = slices.session;
    this.rooms = slices.rooms;
    this.tasks = slices.tasks;
    this.knowledge = slices.knowledge;
    this.teams = slices.teams;
    this.settings = slices.settings;
    this.dataSources = slices.dataSources;
    this.vault = slices.vault;
    this.channels = slices.channels;
    this.moderation = slices.moderation;
    this.uploads = slices.uploads;
    this.updates = slices.updates;
  }

  recordInbound(event: InboundEvent): void {
    this.inboundEvents.push(event);
    if (this.inboundEvents.length > MAX_INBOUND_EVENTS) this.inboundEvents.shift();
  }
}

/** The whole service's context, built in index.ts; each area and the real-time side see only their slices of it. */
export interface ServiceContext extends AreaContext<ServiceState> {
  /** Replaced on reset, so always read it at the moment of use. */
  state: ServiceState;
}
