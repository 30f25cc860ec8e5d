import type { ScriptedAgent } from '../agent.ts';
import type { ApprovalDesk } from '../approvals.ts';
import type { AreaContext } from '../context.ts';
import type { Route } from '../http/routes.ts';
import type { SeedWorld } from '../seed.ts';

/** What an area's routes may use: the slices of state S it reads and the shared services. */
export interface AreaDeps<S> {
  ctx: AreaContext<S>;
  approvals: ApprovalDesk;
  agent: ScriptedAgent;
}

/**
 * One area of the stand-in: its slice of state (seeded fresh on every start
 * and reset) and its routes, typed against the slices S they read (its own and
 * any sibling's). Routes read state through ctx.state at the moment of each
 * request, since a reset replaces it.
 */
export interface Area<Slice, S> {
  name: string;
  seed(world: SeedWorld): Slice;
  routes(deps: AreaDeps<S>): Route[];
}

export function defineArea<Slice, S>(area: Area<Slice, S>): Area<Slice, S> {
  return area;
}
