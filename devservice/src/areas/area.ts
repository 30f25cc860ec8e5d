import type { ScriptedAgent } from '../agent.ts';
import type { ApprovalDesk } from '../approvals.ts';
import type { ServiceContext } from '../context.ts';
import type { Route } from '../http/routes.ts';
import type { SeedWorld } from '../seed.ts';

/** What an area's routes may use besides the state. */
export interface AreaDeps {
  ctx: ServiceContext;
  approvals: ApprovalDesk;
  agent: ScriptedAgent;
}

/**
 * One area of the stand-in: its slice of state (seeded fresh on every start
 * and reset) and its routes. Routes read state through ctx.state at the
 * moment of each request, since a reset replaces it.
 */
export interface Area<Slice> {
  name: string;
  seed(world: SeedWorld): Slice;
  routes(deps: AreaDeps): Route[];
}

export function defineArea<Slice>(area: Area<Slice>): Area<Slice> {
  return area;
}
