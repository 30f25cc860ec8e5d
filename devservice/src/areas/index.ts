import type { Route } from '../http/routes.ts';
import type { SeedWorld } from '../seed.ts';
import type { AreaDeps } from './area.ts';
import { channelsArea, type ChannelsSlice } from './channels.ts';
import { dataSourcesArea, type DataSourcesSlice } from './dataSources.ts';
import { knowledgeArea, type KnowledgeSlice } from './knowledge/index.ts';
import { moderationArea, type ModerationSlice } from './moderation.ts';
import { roomsArea } from './rooms.ts';
import type { RoomsSlice } from './roomsSlice.ts';
import { sessionArea, type SessionSlice } from './session.ts';
import { settingsArea } from './settings.ts';
import type { SettingsSlice } from './settingsSlice.ts';
import { tasksArea } from './tasks.ts';
import type { TasksSlice } from './tasksSlice.ts';
import { teamsArea, type TeamsSlice } from './teams.ts';
import { updatesArea, type UpdatesSlice } from './updates.ts';
import { uploadsArea, type UploadsSlice } from './uploads.ts';
import { vaultArea, type VaultSlice } from './vault.ts';

// The one place where the areas come together: every slice of state is seeded
// here and every route is listed here. A new area is added to both.

export interface Slices {
  session: SessionSlice;
  rooms: RoomsSlice;
  tasks: TasksSlice;
  knowledge: KnowledgeSlice;
  teams: TeamsSlice;
  settings: SettingsSlice;
  dataSources: DataSourcesSlice;
  vault: VaultSlice;
  channels: ChannelsSlice;
  moderation: ModerationSlice;
  uploads: UploadsSlice;
  updates: UpdatesSlice;
}

export function seedSlices(world: SeedWorld): Slices {
  return {
    session: sessionArea.seed(world),
    rooms: roomsArea.seed(world),
    tasks: tasksArea.seed(world),
    knowledge: knowledgeArea.seed(world),
    teams: teamsArea.seed(world),
    settings: settingsArea.seed(world),
    dataSources: dataSourcesArea.seed(world),
    vault: vaultArea.seed(world),
    channels: channelsArea.seed(world),
    moderation: moderationArea.seed(world),
    uploads: uploadsArea.seed(world),
    updates: updatesArea.seed(world),
  };
}

export const AREAS = [
  sessionArea,
  roomsArea,
  tasksArea,
  knowledgeArea,
  teamsArea,
  settingsArea,
  dataSourcesArea,
  vaultArea,
  channelsArea,
  moderationArea,
  uploadsArea,
  updatesArea,
] as const;

export function buildRoutes(deps: AreaDeps<Slices>): Route[] {
  return AREAS.flatMap((area) => area.routes(deps));
}
