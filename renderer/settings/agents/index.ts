// Public entry of this folder: other folders import only from here.
export { VaneTab } from './VaneTab';
export { ProfileTab } from './ProfileTab';
export { AppTab } from './AppTab';
export { runtimeProfileApi, accountApi, type RuntimeProfile } from './agentsApi';
export { CLOUD_TIERS, SELECTABLE_TIERS, tierById, modelLabel } from './agentRules';
